/*
 * Turns one fetch's address and file name, plus the transfer events, into the state, caption,
 * label and bar value that a progress window shows. begin() comes first and decides whether a
 * transfer may run. started() fixes the total and whether the bar can measure anything,
 * progressed() updates the label and bar, and succeeded() or failed() end the run. The two static
 * helpers do the number-to-text and bar arithmetic and keep no state.
 */
#include "remote/downloadprogress.h"

#include "common/u8.h"

#include <cmath>

DownloadProgress::DownloadProgress(const QString& address, const QString& fileName)
    : m_address(address), m_fileName(fileName)
{
}

bool DownloadProgress::begin()
{
    if (m_address.isEmpty()) {
        m_state = State::NoAddress;
        m_caption = m_label = m_fileName + u8("下载链接不存在");
        return false;
    }
    if (m_fileName.isEmpty()) {
        m_state = State::NoFileName;
        m_caption = m_label = u8("文件名不存在");
        return false;
    }
    m_state = State::Running;
    return true;
}

void DownloadProgress::started(qint64 total)
{
    // A negative total is treated as 0, which means the length is unknown: the bar goes
    // indeterminate and percentText shows megabytes instead.
    m_total = total < 0 ? 0 : total;
    m_bar = 0;
    m_indeterminate = m_total == 0;
    m_caption = u8("开始下载") + m_fileName;
}

void DownloadProgress::progressed(qint64 done)
{
    m_label = percentText(done, m_total);
    // With an unknown length the bar stays at the 0 set by started().
    if (!m_indeterminate)
        m_bar = barPosition(done, m_total);
}

void DownloadProgress::succeeded()
{
    m_state = State::Succeeded;
    m_caption = m_fileName + u8("下载完毕");
}

void DownloadProgress::failed(const QString& reason)
{
    m_state = State::Failed;
    m_caption = m_fileName + u8("下载失败");
    m_label = m_fileName + u8("下载失败：") + reason;
}

QString DownloadProgress::percentText(qint64 done, qint64 total)
{
    // No usable total, so the bytes done are shown as megabytes: 1572864 bytes gives "1.50 MB".
    if (total <= 0)
        return QString::number(static_cast<double>(done) / (1024.0 * 1024.0), 'f', 2)
            + QStringLiteral(" MB");
    // Rounded to two decimals in integer arithmetic, so 1/3 shows 33.33 and 2/3 66.67.
    const long double share = static_cast<long double>(done) * 10000.0L / total;
    // For done 2 of total 3, share is 6666.67, which rounds to 6667 and shows as "66.67%".
    const long long hundredths = std::llround(share);
    // The remainder is padded to two digits, so 1005 hundredths gives "10.05%" and not "10.5%".
    return QStringLiteral("%1.%2%")
        .arg(hundredths / 100)
        .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

int DownloadProgress::barPosition(qint64 done, qint64 total)
{
    if (total <= 0 || done <= 0)
        return 0;
    const long double share = static_cast<long double>(done) * 100.0L / total;
    // Rounding down keeps the bar below full until the end: 999 of 1000 is 99.9, which gives 99.
    // qBound caps a done above total at 100.
    const long long whole = static_cast<long long>(std::floor(share));
    return static_cast<int>(qBound(0LL, whole, 100LL));
}
