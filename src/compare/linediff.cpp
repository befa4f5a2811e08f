/*
 * Computes line and character differences with Myers' shortest-edit search in linear space. Lines
 * or characters are first mapped to integer ids, so that equal keys compare as equal integers.
 * changedFlags marks ids present on one side only and runs the search on the rest. hunksFrom and
 * rangesFrom turn the resulting changed flags into runs. The line options shape each line's key: a
 * final CR, trailing blanks and ASCII case.
 */
#include "compare/linediff.h"

#include <QHash>

#include <string_view>
#include <unordered_map>
#include <vector>

namespace compare {
namespace {

// Marks which elements of two integer sequences are not part of a longest common subsequence.
class Myers {
public:
    Myers(const std::vector<int>& a, const std::vector<int>& b, std::vector<char>& aChanged,
          std::vector<char>& bChanged)
        : m_a(a), m_b(b), m_ac(aChanged), m_bc(bChanged)
    {
        // Both diagonal tables are sized once for the whole input and reused by every middle()
        // call, since each sub-range is no larger.
        const size_t size = a.size() + b.size() + 3;
        m_vf.resize(size);
        m_vb.resize(size);
    }

    void run() { compare(0, int(m_a.size()), 0, int(m_b.size())); }

private:
    // Trims the common head and tail first, then either marks the only side left or splits the
    // range at a middle point and handles the two halves.
    void compare(int x0, int x1, int y0, int y1)
    {
        for (;;) {
            while (x0 < x1 && y0 < y1 && m_a[x0] == m_b[y0])
                ++x0, ++y0;
            while (x0 < x1 && y0 < y1 && m_a[x1 - 1] == m_b[y1 - 1])
                --x1, --y1;
            if (x0 == x1) {
                for (int y = y0; y < y1; ++y)
                    m_bc[y] = 1;
                return;
            }
            if (y0 == y1) {
                for (int x = x0; x < x1; ++x)
                    m_ac[x] = 1;
                return;
            }
            int xm = 0, ym = 0;
            middle(x0, x1, y0, y1, xm, ym);
            if ((xm == x0 && ym == y0) || (xm == x1 && ym == y1)) {
                // Cannot happen for an optimal split; rather a coarse answer than no end.
                for (int x = x0; x < x1; ++x)
                    m_ac[x] = 1;
                for (int y = y0; y < y1; ++y)
                    m_bc[y] = 1;
                return;
            }
            // The smaller half by recursion, the larger by the loop: the stack stays shallow.
            if ((xm - x0) + (ym - y0) < (x1 - xm) + (y1 - ym)) {
                compare(x0, xm, y0, ym);
                x0 = xm, y0 = ym;
            } else {
                compare(xm, x1, ym, y1);
                x1 = xm, y1 = ym;
            }
        }
    }

    // A point on a shortest edit path that splits it into two halves of about equal cost.
    void middle(int x0, int x1, int y0, int y1, int& xm, int& ym)
    {
        // The parity of delta decides which pass can first see the paths overlap: the forward pass
        // when it is odd, the backward pass when it is even. `off` centres the diagonal indices,
        // which range over -d..d, inside the tables.
        const int n = x1 - x0, m = y1 - y0, delta = n - m;
        const bool odd = delta & 1;
        const int off = (n + m + 1) / 2 + 1;
        int* vf = m_vf.data() + off;
        int* vb = m_vb.data() + off;
        // Seeds diagonal 1 so that the first step, at d 0 and k 0, starts at x 0.
        vf[1] = 0;
        vb[1] = 0;
        for (int d = 0; d <= (n + m + 1) / 2; ++d) {
            for (int k = -d; k <= d; k += 2) {
                // Steps down from diagonal k+1 (an insertion) or right from k-1 (a deletion),
                // whichever reached further, then follows equal elements along the diagonal.
                int x = (k == -d || (k != d && vf[k - 1] < vf[k + 1])) ? vf[k + 1] : vf[k - 1] + 1;
                int y = x - k;
                while (x < n && y < m && m_a[x0 + x] == m_b[y0 + y])
                    ++x, ++y;
                vf[k] = x;
                const int c = delta - k;
                // Diagonal c of the backward pass matches k of the forward pass. Once the two
                // reaches together cover the n elements, the forward path's end is the split
                // point.
                if (odd && c >= -(d - 1) && c <= d - 1 && vf[k] + vb[c] >= n) {
                    xm = x0 + x;
                    ym = y0 + y;
                    return;
                }
            }
            for (int c = -d; c <= d; c += 2) {
                // Here x counts elements from the range's end, so the split point is taken back
                // from x1 and y1.
                int x = (c == -d || (c != d && vb[c - 1] < vb[c + 1])) ? vb[c + 1] : vb[c - 1] + 1;
                int y = x - c;
                while (x < n && y < m && m_a[x1 - 1 - x] == m_b[y1 - 1 - y])
                    ++x, ++y;
                vb[c] = x;
                const int k = delta - c;
                if (!odd && k >= -d && k <= d && vf[k] + vb[c] >= n) {
                    xm = x1 - x;
                    ym = y1 - y;
                    return;
                }
            }
        }
        // Reached only if no overlap was found; compare() then sees a split at the range's start
        // and marks the whole range changed.
        xm = x0, ym = y0;
    }

    const std::vector<int>& m_a;
    const std::vector<int>& m_b;
    std::vector<char>& m_ac;
    std::vector<char>& m_bc;
    std::vector<int> m_vf, m_vb;
};

// Changed flags for two sequences of ids. Ids found on one side only can never be matched, so
// they are marked at once and the search runs on the rest (the answer stays the shortest).
void changedFlags(const std::vector<int>& a, const std::vector<int>& b, int ids, std::vector<char>& ac,
                  std::vector<char>& bc)
{
    // The ids must lie in 0..ids-1, which idOf and the id tables guarantee.
    std::vector<char> inA(size_t(ids), 0), inB(size_t(ids), 0);
    for (int id : a)
        inA[size_t(id)] = 1;
    for (int id : b)
        inB[size_t(id)] = 1;
    std::vector<int> fa, fb, ia, ib;
    // Everything starts as changed, and only the filtered positions get the search's answer. For a
    // = [0,1,2] and b = [1,3], only id 1 is kept on both sides, so ac becomes [1,0,1] and bc
    // becomes [0,1].
    ac.assign(a.size(), 1);
    bc.assign(b.size(), 1);
    for (size_t i = 0; i < a.size(); ++i)
        if (inB[size_t(a[i])])
            fa.push_back(a[i]), ia.push_back(int(i));
    for (size_t j = 0; j < b.size(); ++j)
        if (inA[size_t(b[j])])
            fb.push_back(b[j]), ib.push_back(int(j));
    std::vector<char> fac(fa.size(), 0), fbc(fb.size(), 0);
    Myers(fa, fb, fac, fbc).run();
    for (size_t i = 0; i < fa.size(); ++i)
        ac[size_t(ia[i])] = fac[i];
    for (size_t j = 0; j < fb.size(); ++j)
        bc[size_t(ib[j])] = fbc[j];
}

QString lineKey(const QString& line, const LineDiffOptions& o)
{
    qsizetype end = line.size();
    // Only one final CR is dropped. Its line end is already gone after split('\n').
    if (o.ignoreLineEnds && end > 0 && line.at(end - 1) == u'\r')
        --end;
    // A CR kept as content stays the line's last character; blanks before it still go.
    const bool cr = end > 0 && line.at(end - 1) == u'\r';
    qsizetype e = cr ? end - 1 : end;
    if (o.ignoreTrailingBlanks) {
        // With the CR kept and trailing blanks ignored, "ab \r" becomes "ab\r".
        while (e > 0 && (line.at(e - 1) == u' ' || line.at(e - 1) == u'\t'))
            --e;
    }
    // True only when nothing was cut and case is not folded.
    if ((cr ? e + 1 : e) == line.size() && !o.ignoreCase)
        return line;  // nothing to cut or fold: the line itself, shared, not copied
    QString key = line.left(e);
    if (cr)
        key += u'\r';
    if (o.ignoreCase) {
        for (QChar& ch : key)
            if (ch.unicode() >= 'A' && ch.unicode() <= 'Z')
                ch = QChar(ch.unicode() + 32);
    }
    return key;
}

int idOf(QHash<QString, int>& ids, const QString& key)
{
    auto it = ids.constFind(key);
    if (it != ids.constEnd())
        return it.value();
    // Ids are dense and follow first-seen order, so their count can size the tables in
    // changedFlags.
    const int id = int(ids.size());
    ids.insert(key, id);
    return id;
}

QList<DiffHunk> hunksFrom(const std::vector<char>& ac, const std::vector<char>& bc)
{
    QList<DiffHunk> hunks;
    size_t i = 0, j = 0;
    // Unchanged elements advance both sides together. A hunk takes every changed element at that
    // point on each side. With ac [0,1,0] and bc [0,1,1,0], the hunk is {1,1,1,2}.
    while (i < ac.size() || j < bc.size()) {
        if (i < ac.size() && j < bc.size() && !ac[i] && !bc[j]) {
            ++i, ++j;
            continue;
        }
        DiffHunk h{int(i), 0, int(j), 0};
        while (i < ac.size() && ac[i])
            ++i;
        while (j < bc.size() && bc[j])
            ++j;
        h.leftCount = int(i) - h.leftStart;
        h.rightCount = int(j) - h.rightStart;
        hunks.append(h);
    }
    return hunks;
}

QList<CharRange> rangesFrom(const std::vector<char>& changed)
{
    QList<CharRange> ranges;
    // [0,1,1,0,1] gives {1,2} and {4,1}.
    for (size_t i = 0; i < changed.size();) {
        if (!changed[i]) {
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < changed.size() && changed[i])
            ++i;
        ranges.append({int(start), int(i - start)});
    }
    return ranges;
}

} // namespace

QStringList SplitCompareLines(const QString& text, bool* endsWithNewline)
{
    // CRs stay in the lines. "a\nb\n" gives "a" and "b" with the flag true; "a" gives "a" with the
    // flag false; "" gives no lines with the flag true.
    QStringList lines = text.split(u'\n');
    const bool ends = !lines.isEmpty() && lines.last().isEmpty();
    if (ends)
        lines.removeLast();
    if (endsWithNewline)
        *endsWithNewline = ends;
    return lines;
}

QList<DiffHunk> DiffLines(const QStringList& left, const QStringList& right, const LineDiffOptions& options)
{
    // One table for both sides, so equal keys get the same id across left and right.
    QHash<QString, int> ids;
    ids.reserve(left.size() + right.size());
    std::vector<int> a, b;
    a.reserve(size_t(left.size()));
    b.reserve(size_t(right.size()));
    for (const QString& line : left)
        a.push_back(idOf(ids, lineKey(line, options)));
    for (const QString& line : right)
        b.push_back(idOf(ids, lineKey(line, options)));
    std::vector<char> ac, bc;
    changedFlags(a, b, int(ids.size()), ac, bc);
    return hunksFrom(ac, bc);
}

QList<DiffHunk> DiffByteLines(const QList<QByteArrayView>& left, const QList<QByteArrayView>& right)
{
    // The keys point into the caller's line bytes and compare exactly; no line options apply here.
    // They are used only within this call.
    std::unordered_map<std::string_view, int> ids;
    ids.reserve(size_t(left.size() + right.size()));
    auto idsOf = [&ids](const QList<QByteArrayView>& lines) {
        std::vector<int> out;
        out.reserve(size_t(lines.size()));
        for (QByteArrayView line : lines) {
            const int next = int(ids.size());
            out.push_back(ids.try_emplace(std::string_view(line.data(), size_t(line.size())), next).first->second);
        }
        return out;
    };
    const std::vector<int> a = idsOf(left);
    const std::vector<int> b = idsOf(right);
    std::vector<char> ac, bc;
    changedFlags(a, b, int(ids.size()), ac, bc);
    return hunksFrom(ac, bc);
}

void DiffChars(const QString& left, const QString& right, const LineDiffOptions& options,
               QList<CharRange>* leftRanges, QList<CharRange>* rightRanges)
{
    // The keys keep every character in place (only the end is cut and letters folded), so a
    // key's index is the line's index.
    const QString a = lineKey(left, options), b = lineKey(right, options);
    std::vector<int> ia(size_t(a.size())), ib(size_t(b.size()));
    for (qsizetype i = 0; i < a.size(); ++i)
        ia[size_t(i)] = a.at(i).unicode();
    for (qsizetype i = 0; i < b.size(); ++i)
        ib[size_t(i)] = b.at(i).unicode();
    std::vector<char> ac, bc;
    // 0x10000 ids cover every UTF-16 code unit. A surrogate pair is compared as two units, and the
    // ranges count units.
    changedFlags(ia, ib, 0x10000, ac, bc);
    if (leftRanges)
        *leftRanges = rangesFrom(ac);
    if (rightRanges)
        *rightRanges = rangesFrom(bc);
}

} // namespace compare
