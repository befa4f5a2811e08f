// SqlStatements: the text of every statement the workbench sends to the website's database.
// Texts joined between quotes are escaped for the open connection; numbers joined without
// quotes must be decimal integers. When a value cannot be joined that way the builder gives
// no statement, and RemoteDb then sends nothing and reads no rows.
#pragma once

#include <QByteArray>
#include <optional>

class RemoteDb;

namespace SqlStatements {

using Statement = std::optional<QByteArray>;

// Word library.
QByteArray publishedWords();
Statement wordsOwnedBy(const QByteArray& uid);
QByteArray wordsByNumberDescending();
Statement insertWord(const RemoteDb& db, const QByteArray& aid, const QByteArray& command,
                     const QByteArray& translation, const QByteArray& engine,
                     const QByteArray& kind, const QByteArray& uid);
// Modify and delete touch only the entry of the signed-in account.
Statement updateWord(const RemoteDb& db, const QByteArray& command, const QByteArray& translation,
                     const QByteArray& engine, const QByteArray& kind, const QByteArray& aid,
                     const QByteArray& uid);
Statement deleteWordRecord(const QByteArray& aid, const QByteArray& uid);
Statement deleteWordFields(const QByteArray& aid, const QByteArray& uid);

// Accounts and the store.
// Sign-in: the server compares the digest, so neither the stored digest nor the salt leaves
// it. By the typed password, given the first MD5 of it: the `uid` of the account, and with
// `withDigest` also the account's digest (`digest`), which the server computed from that MD5
// and which is what "记住密码" keeps. By a remembered digest: the `uid` alone.
Statement accountByPassword(const RemoteDb& db, const QByteArray& account,
                            const QByteArray& firstDigest, bool withDigest);
Statement accountByDigest(const RemoteDb& db, const QByteArray& account, const QByteArray& digest);
Statement memberLevel(const QByteArray& uid);
QByteArray storeCategories();
Statement productsOfCategory(const RemoteDb& db, const QByteArray& cid);
Statement product(const RemoteDb& db, const QByteArray& id);
Statement purchasesOf(const QByteArray& productId, const QByteArray& uid);
QByteArray allPurchases();
Statement insertPurchase(const RemoteDb& db, const QByteArray& purchaseNumber, const QByteArray& orderNumber,
                         const QByteArray& productId, const QByteArray& uid);
Statement updateBalance(const RemoteDb& db, const QByteArray& balance, const QByteArray& uid);

// Helper tools (cid 24) and content files fetched by name (cid 47).
QByteArray helperTools();
QByteArray contentFiles();

} // namespace SqlStatements
