// The database client and the transfer library, opened the first time they are needed rather
// than when the program starts: with what they pull in they are some thirty libraries, which
// would cost every start of the workbench, while most sessions reach the website late or never.
// Calls go through the tables below, which hold the libraries' own functions.
#pragma once

#include <QString>

#include <curl/curl.h>
#include <mysql.h>

namespace clientlibs {

struct MariaDb {
    decltype(&::mysql_server_init) library_init;
    decltype(&::mysql_init) init;
    decltype(&::mysql_options) options;
    decltype(&::mysql_optionsv) optionsv;
    decltype(&::mysql_real_connect) real_connect;
    decltype(&::mysql_get_ssl_cipher) get_ssl_cipher;
    decltype(&::mysql_set_character_set) set_character_set;
    decltype(&::mysql_real_query) real_query;
    decltype(&::mysql_store_result) store_result;
    decltype(&::mysql_real_escape_string) real_escape_string;
    decltype(&::mysql_close) close;
    decltype(&::mysql_num_fields) num_fields;
    decltype(&::mysql_num_rows) num_rows;
    decltype(&::mysql_fetch_row) fetch_row;
    decltype(&::mysql_fetch_lengths) fetch_lengths;
    decltype(&::mysql_fetch_fields) fetch_fields;
    decltype(&::mysql_free_result) free_result;
};

struct Curl {
    decltype(&::curl_global_init) global_init;
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_perform) easy_perform;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_easy_strerror) easy_strerror;
};

// The library's table, opened and set up (mysql_library_init, curl_global_init) on the first
// call from any thread; null when it cannot be opened or lacks a function, with `error`
// saying why. Later calls give the same answer.
const MariaDb* mariadb(QString* error = nullptr);
const Curl* curl(QString* error = nullptr);

// The table of a library opened before; only for code that holds what the library gave
// (a result set, a transfer handle), which proves it is open.
const MariaDb& openedMariadb();
const Curl& openedCurl();

} // namespace clientlibs
