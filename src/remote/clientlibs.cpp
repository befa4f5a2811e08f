#include "remote/clientlibs.h"

#include <dlfcn.h>

#include <cstdlib>

namespace clientlibs {
namespace {

// Opens `file` and fills `table` in order from `names`, one symbol per member.
template <typename Table, std::size_t N>
bool open(const char* file, const char* const (&names)[N], Table& table, QString& error)
{
    static_assert(sizeof(Table) == N * sizeof(void*), "one name for each function of the table");
    void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        error = QString::fromLocal8Bit(dlerror());
        return false;
    }
    void** entries = reinterpret_cast<void**>(&table);
    for (std::size_t i = 0; i < N; ++i) {
        entries[i] = dlsym(handle, names[i]);
        if (!entries[i]) {
            error = QStringLiteral("%1: %2 is missing").arg(QString::fromLatin1(file),
                                                           QString::fromLatin1(names[i]));
            return false;  // the library stays open: a handle costs nothing worth freeing
        }
    }
    return true;
}

struct Opened {
    bool ok = false;
    QString error;
};

const char* const kMariaDbNames[] = {
    "mysql_server_init", "mysql_init", "mysql_options", "mysql_optionsv", "mysql_real_connect",
    "mysql_get_ssl_cipher", "mysql_set_character_set", "mysql_real_query", "mysql_store_result",
    "mysql_real_escape_string", "mysql_close", "mysql_num_fields", "mysql_num_rows",
    "mysql_fetch_row", "mysql_fetch_lengths", "mysql_fetch_fields", "mysql_free_result"};

const char* const kCurlNames[] = {"curl_global_init", "curl_easy_init", "curl_easy_setopt",
                                  "curl_easy_perform", "curl_easy_getinfo", "curl_easy_cleanup",
                                  "curl_easy_strerror"};

MariaDb g_mariadb{};
Curl g_curl{};

} // namespace

const MariaDb* mariadb(QString* error)
{
    // Statics are set up once even when several threads ask at the same time.
    static const Opened opened = [] {
        Opened o;
        o.ok = open(KORVANE_MARIADB_LIBRARY, kMariaDbNames, g_mariadb, o.error);
        // The client library must be set up once before connections are made from any thread.
        if (o.ok)
            g_mariadb.library_init(0, nullptr, nullptr);
        return o;
    }();
    if (!opened.ok && error)
        *error = opened.error;
    return opened.ok ? &g_mariadb : nullptr;
}

const Curl* curl(QString* error)
{
    static const Opened opened = [] {
        Opened o;
        o.ok = open(KORVANE_CURL_LIBRARY, kCurlNames, g_curl, o.error);
        if (o.ok)
            g_curl.global_init(CURL_GLOBAL_DEFAULT);
        return o;
    }();
    if (!opened.ok && error)
        *error = opened.error;
    return opened.ok ? &g_curl : nullptr;
}

const MariaDb& openedMariadb()
{
    return g_mariadb;
}

const Curl& openedCurl()
{
    return g_curl;
}

} // namespace clientlibs
