/*
 * Each statement is either a fixed text or built by join() from pieces: fixed text is copied as
 * written, a number only when RemoteDb::isDecimalInteger accepts it, and a text only after the
 * open connection has escaped it. Builders that take no connection pass a null one to join() and
 * use only fixed and number pieces, since any text piece would then fail.
 */
#include "remote/sqlstatements.h"

#include "remote/remotedb.h"

#include <initializer_list>

namespace SqlStatements {

namespace {

// A piece of a statement: fixed text, a text to escape, or a number to check.
struct Piece {
    // Kind decides how join() treats value: Fixed is copied as written, Number must pass the
    // integer check, Text must be escaped.
    enum Kind { Fixed, Text, Number } kind;
    QByteArray value;
};

Piece fixed(const char* text) { return {Piece::Fixed, QByteArray(text)}; }
Piece text(const QByteArray& value) { return {Piece::Text, value}; }
Piece number(const QByteArray& value) { return {Piece::Number, value}; }

// Joins the pieces; no statement when a text cannot be escaped or a number is not one.
Statement join(const RemoteDb* db, std::initializer_list<Piece> pieces)
{
    QByteArray out;
    for (const Piece& p : pieces) {
        switch (p.kind) {
        case Piece::Fixed:
            out += p.value;
            break;
        case Piece::Number:
            // A number is joined without escaping, so it is checked instead; one bad number drops
            // the whole statement, not just that piece.
            if (!RemoteDb::isDecimalInteger(p.value))
                return std::nullopt;
            out += p.value;
            break;
        case Piece::Text: {
            // With no connection there is no escaping, so a Text piece makes join() give no
            // statement.
            const std::optional<QByteArray> escaped = db ? db->escape(p.value) : std::nullopt;
            if (!escaped)
                return std::nullopt;
            out += *escaped;
            break;
        }
        }
    }
    return out;
}

} // namespace

QByteArray publishedWords()
{
    return "SELECT * FROM `dy_jiaobenciku_field` WHERE `suoshukaifang` = 0";
}

Statement wordsOwnedBy(const QByteArray& uid)
{
    // For uid "42" this gives the fixed text followed by 42, unquoted.
    return join(nullptr, {fixed("SELECT * FROM `dy_jiaobenciku_field` WHERE `suoshurenwu` = "),
                          number(uid)});
}

QByteArray wordsByNumberDescending()
{
    return "SELECT * FROM `dy_jiaobenciku_field` order by `aid` DESC ";
}

Statement insertWord(const RemoteDb& db, const QByteArray& aid, const QByteArray& command,
                     const QByteArray& translation, const QByteArray& engine,
                     const QByteArray& kind, const QByteArray& uid)
{
    // `suoshukaifang` is written as '0', the value publishedWords() selects on, so a newly
    // inserted word is among those it returns; aid and uid are checked as numbers even though they
    // sit between quotes.
    return join(&db, {fixed("INSERT INTO `dy_jiaobenciku_field` (`aid`, `suoshuwenzi`, "
                            "`suoshujieshi`, `suoshuyinqing`, `suoshutiaojian`, `suoshukaifang`, "
                            "`suoshurenwu`) VALUES ('"),
                      number(aid), fixed("', '"), text(command), fixed("', '"), text(translation),
                      fixed("', '"), text(engine), fixed("', '"), text(kind), fixed("', '0', '"),
                      number(uid), fixed("')")});
}

Statement updateWord(const RemoteDb& db, const QByteArray& command, const QByteArray& translation,
                     const QByteArray& engine, const QByteArray& kind, const QByteArray& aid,
                     const QByteArray& uid)
{
    // The WHERE clause matches on both aid and uid, so an aid that belongs to another account
    // updates no row.
    return join(&db, {fixed("UPDATE `dy_jiaobenciku_field` SET `suoshuwenzi`='"), text(command),
                      fixed("',`suoshujieshi`= '"), text(translation),
                      fixed("',`suoshuyinqing`= '"), text(engine),
                      fixed("',`suoshutiaojian`= '"), text(kind),
                      fixed("'WHERE `dy_jiaobenciku_field`.`aid` = "), number(aid),
                      fixed(" AND `dy_jiaobenciku_field`.`suoshurenwu` = "), number(uid)});
}

Statement deleteWordRecord(const QByteArray& aid, const QByteArray& uid)
{
    // The EXISTS test ties the deletion to a field row of the same aid owned by uid, so this must
    // run before deleteWordFields(): once those rows are gone it matches nothing and the record
    // stays.
    return join(nullptr, {fixed("DELETE FROM `dy_jiaobenciku` WHERE `dy_jiaobenciku`.`id` = "),
                          number(aid),
                          fixed(" AND EXISTS (SELECT 1 FROM `dy_jiaobenciku_field` WHERE "
                                "`dy_jiaobenciku_field`.`aid` = "),
                          number(aid), fixed(" AND `dy_jiaobenciku_field`.`suoshurenwu` = "),
                          number(uid), fixed(")")});
}

Statement deleteWordFields(const QByteArray& aid, const QByteArray& uid)
{
    return join(nullptr, {fixed("DELETE FROM `dy_jiaobenciku_field` WHERE "
                                "`dy_jiaobenciku_field`.`aid` = "),
                          number(aid), fixed(" AND `dy_jiaobenciku_field`.`suoshurenwu` = "),
                          number(uid)});
}

// BINARY: the digest compares byte for byte, not by the column's case-blind collation.
Statement accountByPassword(const RemoteDb& db, const QByteArray& account,
                            const QByteArray& firstDigest, bool withDigest)
{
    // With the digest the server also returns the MD5 of firstDigest joined with the stored salt
    // as `digest`; firstDigest is escaped again for each place it appears.
    if (withDigest)
        return join(&db, {fixed("SELECT `uid`, MD5(CONCAT('"), text(firstDigest),
                          fixed("', `salt`)) AS `digest` FROM `pp_user` WHERE `username` = '"),
                          text(account), fixed("' AND BINARY `password` = MD5(CONCAT('"),
                          text(firstDigest), fixed("', `salt`))")});
    return join(&db, {fixed("SELECT `uid` FROM `pp_user` WHERE `username` = '"), text(account),
                      fixed("' AND BINARY `password` = MD5(CONCAT('"), text(firstDigest),
                      fixed("', `salt`))")});
}

Statement accountByDigest(const RemoteDb& db, const QByteArray& account, const QByteArray& digest)
{
    // The remembered digest is compared with the stored password column as it is, with no salt
    // applied on this path.
    return join(&db, {fixed("SELECT `uid` FROM `pp_user` WHERE `username` = '"), text(account),
                      fixed("' AND BINARY `password` = '"), text(digest), fixed("'")});
}

Statement memberLevel(const QByteArray& uid)
{
    return join(nullptr, {fixed("SELECT  `groupid`, `money` FROM `pp_user` WHERE `uid` = "),
                          number(uid)});
}

QByteArray storeCategories()
{
    return "SELECT * FROM `pp_category` where `mid` = '2'and `upid` = '19'";
}

Statement productsOfCategory(const RemoteDb& db, const QByteArray& cid)
{
    // cid is joined as escaped text between quotes, so it need not pass the number check.
    return join(&db, {fixed("SELECT * FROM `pp_cms_products` where `cid` = '"), text(cid),
                      fixed("'")});
}

Statement product(const RemoteDb& db, const QByteArray& id)
{
    return join(&db, {fixed("SELECT * FROM `pp_cms_products` where `id` = '"), text(id),
                      fixed("'")});
}

Statement purchasesOf(const QByteArray& productId, const QByteArray& uid)
{
    return join(nullptr, {fixed("SELECT * FROM `pp_cms_book` WHERE `pid`= "), number(productId),
                          fixed(" and `uid` = "), number(uid)});
}

QByteArray allPurchases()
{
    return "SELECT * FROM `pp_cms_book`";
}

Statement insertPurchase(const RemoteDb& db, const QByteArray& purchaseNumber, const QByteArray& orderNumber,
                         const QByteArray& productId, const QByteArray& uid)
{
    // `cid` is always '18'; every other value, uid included, is joined as escaped text instead of
    // being checked as a number.
    return join(&db, {fixed("INSERT INTO `pp_cms_book` (`cid`, `id`, `order_id`, `pid`, `uid`) "
                            "VALUES ('18', '"),
                      text(purchaseNumber), fixed("', '"), text(orderNumber), fixed("', '"), text(productId),
                      fixed("', '"), text(uid), fixed("')")});
}

Statement updateBalance(const RemoteDb& db, const QByteArray& balance, const QByteArray& uid)
{
    // The new balance is escaped text between quotes, while the uid in the WHERE clause must be a
    // number.
    return join(&db, {fixed(" UPDATE `pp_user` SET `money` = '"), text(balance),
                      fixed("' WHERE `pp_user`.`uid` = "), number(uid)});
}

QByteArray helperTools()
{
    return "SELECT * FROM `pp_cms_products` WHERE `cid` = 24 ";
}

QByteArray contentFiles()
{
    return "SELECT * FROM `pp_cms_products` WHERE `cid` = 47 ";
}

} // namespace SqlStatements
