#include "versions/findfiles.h"

#include "common/atomicfile.h"
#include "common/gbk.h"

#include <QCryptographicHash>
#include <QFileInfo>

namespace findfiles {

namespace {

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

QByteArray digest(const char* data, qsizetype size)
{
    return QCryptographicHash::hash(QByteArrayView(data, size), QCryptographicHash::Sha256);
}

// Each worker thread reads into its own buffer, grown once to the largest file it meets.
QByteArray& workerBuffer()
{
    thread_local QByteArray buffer;
    return buffer;
}

std::function<void(filework::JobControl&)> lister(const filesearch::ListSpec& list)
{
    return [list](filework::JobControl& control) {
        filesearch::ListFiles(list, [&](const QString& path) {
            return control.add(filework::JobItem{path, 0, {}});
        });
    };
}

filework::ItemOutcome outcome(filework::ItemOutcome::Kind kind, const QString& path,
                              const QString& reason = {}, const QVariant& value = {})
{
    filework::ItemOutcome result;
    result.kind = kind;
    result.path = path;
    result.reason = reason;
    result.value = value;
    return result;
}

// A file the user marked read-only is left alone, as Windows would refuse to replace it; the
// write bit is looked at, not access(), which says yes to everything when run as root.
bool isReadOnly(const QString& path)
{
    return !(QFileInfo(path).permissions() & QFileDevice::WriteOwner);
}

bool isChangedFile(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<ChangedFile>();
}

} // namespace

filework::Job SearchJob(const filesearch::ListSpec& list, const QByteArray& find)
{
    filework::Job job;
    job.list = lister(list);
    const filework::GbkLiteralSearcher searcher(find);
    job.work = [searcher](const filework::JobItem& item, filework::JobControl&) {
        QByteArray& buffer = workerBuffer();
        filesearch::ReadWholeFile(item.path, buffer);
        const bool found = searcher.foundIn(buffer.constData(), buffer.size());
        filework::ItemOutcome result = outcome(filework::ItemOutcome::Done, item.path, {}, found);
        result.bytes = buffer.size();
        return result;
    };
    return job;
}

filework::Job ReplaceJob(const filesearch::ListSpec& list, const QByteArray& find,
                         const QByteArray& replacement)
{
    filework::Job job;
    job.list = lister(list);
    const filesearch::Replacer replacer(find, replacement);
    job.work = [replacer](const filework::JobItem& item, filework::JobControl& control) {
        using Kind = filework::ItemOutcome::Kind;
        QByteArray& buffer = workerBuffer();
        filesearch::ReadWholeFile(item.path, buffer);
        QByteArray replaced;
        switch (replacer.apply(buffer.constData(), buffer.size(), replaced)) {
        case filesearch::ReplaceResult::NoMatch:
            return outcome(Kind::Done, item.path);
        case filesearch::ReplaceResult::HasZeroByte:
            return outcome(Kind::Skipped, item.path, text("文件含有零字节，未改写"));
        case filesearch::ReplaceResult::Replaced:
            break;
        }
        if (control.cancelled())
            return outcome(Kind::Skipped, item.path, text("已取消，未改写"));
        if (isReadOnly(item.path))
            return outcome(Kind::Failed, item.path, text("文件只读，未改写"));
        QString error;
        if (!WriteFileAtomically(item.path, replaced, &error))
            return outcome(Kind::Failed, item.path, text("写入失败：") + error);
        ChangedFile changed{item.path, buffer, digest(replaced.constData(), replaced.size())};
        return outcome(Kind::Done, item.path, {}, QVariant::fromValue(changed));
    };
    return job;
}

filework::Job UndoJob(const QList<ChangedFile>& changed)
{
    filework::Job job;
    job.list = [changed](filework::JobControl& control) {
        for (qsizetype i = 0; i < changed.size(); ++i) {
            if (!control.add(filework::JobItem{changed.at(i).path, 0, qlonglong(i)}))
                return;
        }
    };
    job.work = [changed](const filework::JobItem& item, filework::JobControl&) {
        using Kind = filework::ItemOutcome::Kind;
        const ChangedFile& file = changed.at(item.data.toLongLong());
        QByteArray& buffer = workerBuffer();
        if (!filesearch::ReadWholeFile(file.path, buffer)
            || digest(buffer.constData(), buffer.size()) != file.newDigest)
            return outcome(Kind::Skipped, file.path, text("替换后又被改动过，未恢复"));
        QString error;
        if (!WriteFileAtomically(file.path, file.oldBytes, &error))
            return outcome(Kind::Failed, file.path, text("写入失败：") + error);
        return outcome(Kind::Done, file.path);
    };
    return job;
}

QList<ChangedFile> ChangedFiles(const filework::JobReport& report)
{
    QList<ChangedFile> changed;
    for (const filework::ItemOutcome& done : report.done) {
        if (isChangedFile(done.value))
            changed.append(done.value.value<ChangedFile>());
    }
    return changed;
}

bool IsHit(const filework::ItemOutcome& outcome)
{
    if (outcome.kind != filework::ItemOutcome::Done)
        return false;
    return isChangedFile(outcome.value) || outcome.value.toBool();
}

QString UnencodableCharacter(const QString& text, QByteArray* gbkBytes)
{
    QList<qsizetype> bad;
    const QByteArray bytes = gbk::encode(text, &bad);
    if (!bad.isEmpty()) {
        const qsizetype at = bad.first();
        const qsizetype length = (text.at(at).isHighSurrogate() && at + 1 < text.size()) ? 2 : 1;
        return text.mid(at, length);
    }
    if (gbkBytes)
        *gbkBytes = bytes;
    return {};
}

} // namespace findfiles
