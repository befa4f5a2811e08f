/*
 * Runs the word-library administration commands against the remote database. refresh reloads the
 * entries owned by a uid into m_list; add, modify and remove first check the form or the selected
 * row, then open a new RemoteDb connection, execute their statements and refresh, so m_list
 * follows the server after each success. The rows given to modify and remove index m_list as it
 * was last refreshed. Each command returns an empty string on success or the message to show.
 */
#include "remote/wordadmin.h"

#include "common/gbk.h"
#include "common/gbktext.h"
#include "remote/remotedb.h"
#include "remote/sqlstatements.h"
#include "remote/wordlibrary.h"

namespace {

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Every account action needs someone signed in: entries belong to the account that wrote them.
const char* const kSignInFirst = "登录后才可以使用远程素材功能";

} // namespace

void WordAdmin::refresh(const QByteArray& uid)
{
    RemoteDb db(m_settings);
    if (!db.open())
        return;
    // The list is cleared only after the connection opens, so an unreachable server leaves the
    // previous list in place.
    m_list.clear();
    RemoteResult result = db.query(SqlStatements::wordsOwnedBy(uid));
    WordLibraryRules::appendRows(result, m_list);
}

QString WordAdmin::add(const Form& form, const QByteArray& uid, const WordLibrary& loaded)
{
    if (form.command.isEmpty())
        return text("命令内容不能为空");
    if (form.translation.isEmpty())
        return text("中文翻译不能为空");
    // The duplicate test uses the upper-cased command against both lists, so typing "abc" collides
    // with a stored "ABC".
    const QByteArray command = storedCommand(form.command);
    if (WordLibraryRules::holdsCommand(m_list, command) || WordLibraryRules::holdsCommand(loaded, command))
        return text("词库中已经有此命令，不要重复添加");
    if (form.command.contains('#'))
        return text("命令中不能带#");
    // A uid that is not a decimal integer, the empty one included, counts as nobody signed in; the
    // form checks above run first, so their messages take precedence.
    if (!RemoteDb::isDecimalInteger(uid))
        return text(kSignInFirst);

    RemoteDb db(m_settings);
    if (!db.open())
        return text("写入失败");
    // The new entry number is one more than the aid read here, e.g. 41 gives "42"; widening to
    // qint64 keeps the sum from overflowing at the qint32 maximum.
    qint32 last = 0;
    {
        // The inner scope destroys the result before the insert runs on the same connection.
        RemoteResult result = db.query(SqlStatements::wordsByNumberDescending());
        result.readInt("aid", last);
    }
    const QByteArray aid = QByteArray::number(qint64(last) + 1);
    // The kind word is stored as its digit, while the engine text is stored exactly as typed.
    db.execute(SqlStatements::insertWord(db, aid, command, form.translation, form.engine,
                                         kindToStored(form.kind), uid));
    db.close();
    refresh(uid);
    return QString();
}

QString WordAdmin::modify(int row, const Form& form, const QByteArray& uid)
{
    if (row < 0 || row >= m_list.size())
        return text("请选中列表中的词库进行修改");
    if (!RemoteDb::isDecimalInteger(uid))
        return text(kSignInFirst);
    RemoteDb db(m_settings);
    if (!db.open())
        return text("更新失败");
    // The selected row's aid picks the record, and the uid goes into the statement with it.
    db.execute(SqlStatements::updateWord(db, storedCommand(form.command), form.translation,
                                         form.engine, kindToStored(form.kind),
                                         m_list.at(row).aid, uid));
    db.close();
    refresh(uid);
    return QString();
}

QString WordAdmin::remove(int row, const QByteArray& uid)
{
    if (row < 0 || row >= m_list.size())
        return text("请选中列表中的词库进行删除");
    if (!RemoteDb::isDecimalInteger(uid))
        return text(kSignInFirst);
    RemoteDb db(m_settings);
    if (!db.open())
        return text("删除失败");
    const QByteArray aid = m_list.at(row).aid;
    // Deleting takes two statements with the same aid and uid: the record first, then its fields.
    db.execute(SqlStatements::deleteWordRecord(aid, uid));
    db.execute(SqlStatements::deleteWordFields(aid, uid));
    db.close();
    refresh(uid);
    return QString();
}

QByteArray WordAdmin::kindToStored(const QByteArray& shown)
{
    if (shown == gbk::lit("执行"))
        return "1";
    if (shown == gbk::lit("检测"))
        return "2";
    if (shown == gbk::lit("系统"))
        return "3";
    // Any other text passes through unchanged, so a kind typed as "1" is stored as "1".
    return shown;
}

std::optional<QByteArray> WordAdmin::kindToShown(const QByteArray& stored)
{
    if (stored == "1")
        return gbk::lit("执行");
    if (stored == "2")
        return gbk::lit("检测");
    if (stored == "3")
        return gbk::lit("系统");
    // Unknown values give nothing, so the caller can leave the kind box as it was.
    return std::nullopt;
}

QByteArray WordAdmin::storedCommand(const QByteArray& typed)
{
    // Only ASCII letters change, e.g. "say你" becomes "SAY你".
    return gbktext::AsciiUpper(typed);
}
