/*
 * Forms the icons of one kind, one icons row per step() call: the row's source picture goes
 * through formIcon with the window's settings, the result is written to Files/<code>.jpg, and the
 * row is updated with the geometry used. The rows are selected once in the constructor and m_next
 * walks them. Database writes share a transaction that beginGroup opens on the first write and
 * commitGroup closes once it has been open a second, at the run's end, or in the destructor. Once
 * the run has ended, step() returns empty steps.
 */
#include "core/pictures/IconBatch.h"

#include "core/sql/Sql.h"
#include "core/sql/Transaction.h"
#include "platform/Failure.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace core::pictures {

namespace {

// The clock starts after the first picture of a group is formed; when each picture takes about 300
// ms, the group is committed at the end of the fifth step, with about 1200 ms on the clock.
constexpr qint64 k_groupMilliseconds = 1000;

// A kind not in batchKinds counts as not goods, so the section filter is skipped for it.
bool isGoodsKind(const QString &kind)
{
    for (const IconKind &k : batchKinds())
        if (kind == QString::fromUtf16(k.kind))
            return k.goods;
    return false;
}

// A row's code becomes a file name in "Files"; one that would leave the folder
// is refused rather than written elsewhere.
bool isPlainFileName(const QString &code)
{
    // Rejects empty names, "." and "..", either slash and NUL; "a/b", for example, is refused.
    return !code.isEmpty() && code != u"."_s && code != u".."_s && !code.contains(u'/') &&
           !code.contains(u'\\') && !code.contains(QChar(0));
}

LogLine line(LogLine::Tone tone, const QString &text)
{
    return LogLine{tone, text};
}

} // namespace

// With no rows the batch is finished from the start, so the first step() already returns an empty
// step.
IconBatch::IconBatch(const QSqlDatabase &db, IconBatchOptions options)
    : m_db(db), m_options(std::move(options))
{
    selectRows();
    if (m_rows.empty())
        m_finished = true;
}

IconBatch::~IconBatch()
{
    // Commits any group still open; a destructor must not throw, so a failing commit is swallowed.
    try {
        commitGroup();
    } catch (const platform::Failure &) {
        // The guard rolls back; the pictures of the lost group are formed again by the next run.
    }
}

QString IconBatch::separatorLine()
{
    return QString(100, u'-');
}

void IconBatch::selectRows()
{
    QString sql = u"SELECT code, elem_id, base_url, base_x, base_y, base_w, base_h, border_width, color_back "
                  "FROM icons WHERE name_table = ?"_s;
    QVariantList values{m_options.kind};
    // onlyNew keeps the rows whose base_w is null or not positive; a successful step writes the
    // crop width there.
    if (m_options.onlyNew)
        sql += u" AND (base_w IS NULL OR base_w <= 0)"_s;
    if (m_options.sectionId > 0 && isGoodsKind(m_options.kind)) {
        // The section's subtree is the run of rows after it in tree order that lie
        // deeper than it; goods placed in several of them count once.
        sql += u" AND elem_id IN (SELECT DISTINCT ts.store_id FROM topic_store ts"
               " JOIN topic t ON t.id = ts.topic_id JOIN topic s ON s.id = ?"
               " WHERE t.absindex >= s.absindex AND t.absindex < COALESCE("
               "(SELECT MIN(n.absindex) FROM topic n WHERE n.absindex > s.absindex AND n.tlevel <= s.tlevel),"
               " 9223372036854775807))"_s;
        // Example: a section at absindex 10 and tlevel 2, with the next topic at tlevel 2 or less
        // at absindex 15, takes the goods of topics 10 through 14.
        values << m_options.sectionId;
    }
    sql += u" ORDER BY elem_id, code"_s;
    QSqlQuery query = db::runSql(m_db, sql, values);
    while (query.next()) {
        Row row;
        row.code = query.value(0).toString();
        row.elemId = query.value(1).toLongLong();
        row.baseUrl = query.value(2).toString();
        row.baseX = query.value(3).toInt();
        row.baseY = query.value(4).toInt();
        row.baseW = query.value(5).toInt();
        row.baseH = query.value(6).toInt();
        row.borderWidth = query.value(7).toInt();
        row.colorBack = ColorRef(query.value(8).toLongLong());
        m_rows.push_back(std::move(row));
    }
}

// Looked up only for a failed row: store kinds show "code; name" with null parts empty; a kind not
// listed gives empty text and no log line.
QString IconBatch::ownerText(const Row &row) const
{
    const QString &kind = m_options.kind;
    QString sql;
    if (kind == u"store"_s || kind.startsWith(u"store_apendix_"_s))
        sql = u"SELECT COALESCE(code, '') || '; ' || COALESCE(name, '') FROM store WHERE id = ?"_s;
    else if (kind == u"topic"_s)
        sql = u"SELECT name FROM topic WHERE id = ?"_s;
    else if (kind == u"param_value"_s)
        sql = u"SELECT name FROM param_value WHERE id = ?"_s;
    else if (kind == u"info_value"_s)
        sql = u"SELECT name FROM info_value WHERE id = ?"_s;
    else
        return {};
    QSqlQuery query = db::runSql(m_db, sql, {row.elemId});
    return query.next() ? query.value(0).toString() : QString();
}

void IconBatch::beginGroup()
{
    // Repeated calls keep the open group, so its clock runs from the first write.
    if (m_group)
        return;
    m_group = std::make_unique<db::Transaction>(m_db);
    m_groupClock.start();
}

void IconBatch::commitGroup()
{
    if (!m_group)
        return;
    // The guard leaves m_group before the commit, so a commit that throws is never tried again by
    // a later step or the destructor.
    auto group = std::move(m_group);
    group->commit();
}

void IconBatch::finish()
{
    // The run counts as finished even when the commit below throws.
    m_finished = true;
    commitGroup();
}

IconStep IconBatch::step()
{
    IconStep step;
    if (m_finished)
        return step;
    // Reached once m_abort is set, or when a closing commit is still due; stopped only when rows
    // were left, e.g. aborting with 4 of 10 done.
    if (m_abort || m_next >= total()) {
        m_stopped = m_abort && m_next < total();
        try {
            finish();
        } catch (const platform::Failure &failure) {
            step.lines << line(LogLine::Tone::Red, failure.message());
            m_failed = true;
        }
        return step;
    }
    const Row &row = m_rows[size_t(m_next)];
    step.code = row.code;
    const QString head = u"Иконка ["_s + row.code + u"] "_s;
    // The window's margin and background replace the row's stored ones only when their apply
    // option is set.
    const int margin = m_options.applyBorder ? m_options.settings.margin : row.borderWidth;
    const ColorRef back = m_options.applyBack ? m_options.settings.backColor : row.colorBack;

    // Every picture starts from the window's values, not from the previous one's results.
    IconRequest request;
    request.sourceFile = row.baseUrl;
    request.frameFile = m_options.settings.frameFile;
    request.center = m_options.settings.center;
    request.adjust = m_options.adjust;
    request.keepSourceSize = m_options.keepSourceSize;
    request.margin = margin;
    request.backColor = back;
    request.transColor = m_options.settings.transColor;
    request.crop = QRect(row.baseX, row.baseY, row.baseW, row.baseH);
    request.position = QPoint(m_options.settings.x, m_options.settings.y);
    request.box = QSize(m_options.settings.width, m_options.settings.height);

    const QString destFile = QDir(m_options.shopDir).filePath(u"Files/"_s + row.code + u".jpg"_s);
    IconResult result;
    QString reasonText;
    bool endsRun = false;
    // A refused code is reported as a write failure without forming anything, and the run goes on.
    if (!isPlainFileName(row.code)) {
        result.failure = IconFailure::WriteFailed;
        reasonText = u"Недопустимое имя файла изображения: "_s + row.code;
    } else {
        result = formIcon(request);
        QString writeError;
        // Only a formed picture is written; a failed write ends the run.
        if (result.ok() &&
            !writeIconFile(result.picture, destFile, m_options.settings.quality, &writeError)) {
            result.failure = IconFailure::WriteFailed;
            reasonText =
                u"Ошибка при записи файла "_s + QDir::toNativeSeparators(destFile) + u": "_s + writeError;
            endsRun = true;
        }
    }

    try {
        if (result.ok()) {
            const IconGeometry &g = result.geometry;
            beginGroup();
            // Stores the crop size into base_w and base_h, so onlyNew skips this row on later
            // runs.
            db::runSql(
                m_db,
                u"UPDATE icons SET base_w = ?, base_h = ?, icon_h = ?, icon_w = ?, icon_x = ?, icon_y = ?, "
                "pos_center = ?, border_url = ?, color_trans = ?, color_back = ?, border_width = ? "
                "WHERE code = ?"_s,
                {g.crop.width(), g.crop.height(), g.box.height(), g.box.width(), g.position.x(),
                 g.position.y(), m_options.settings.center ? 1 : 0, m_options.settings.frameFile,
                 qint64(m_options.settings.transColor), qint64(back), margin, row.code});
            step.formed = true;
            step.picture = result.picture;
            step.lines << line(LogLine::Tone::Black,
                               head + u" успешно отформатирована из файла: "_s + row.baseUrl);
        } else {
            // The too-small line comes before the owner line; the other reasons follow it.
            if (result.failure == IconFailure::RectangleTooSmall)
                step.lines << line(LogLine::Tone::DarkRed, u"Размер исходного файла меньше чем 2x2 пикс"_s);
            const QString owner = ownerText(row);
            if (!owner.isEmpty())
                step.lines << line(LogLine::Tone::DarkRed, owner);
            switch (result.failure) {
            case IconFailure::SourceUnreadable:
                step.lines << line(LogLine::Tone::DarkRed, u"Ошибка при чтении файла"_s);
                break;
            case IconFailure::FrameUnreadable:
                // The same frame serves every picture: the rest of the run would fail alike.
                step.lines << line(LogLine::Tone::DarkRed,
                                   u"Файл окантовки не является точечным рисунком: "_s + request.frameFile);
                endsRun = true;
                break;
            case IconFailure::TooLarge:
                step.lines << line(LogLine::Tone::DarkRed, u"Недостаточно памяти для изображения"_s);
                break;
            case IconFailure::WriteFailed:
                step.lines << line(LogLine::Tone::DarkRed, reasonText);
                break;
            case IconFailure::RectangleTooSmall:
            case IconFailure::None:
                break;
            }
            step.lines << line(LogLine::Tone::Red, head + u" не отформатирована из файла: "_s + row.baseUrl);
            // removeMissing deletes the row whatever the reason, but only when its source file
            // does not exist.
            if (m_options.removeMissing && !QFileInfo::exists(row.baseUrl)) {
                beginGroup();
                db::runSql(m_db, u"DELETE FROM icons WHERE code = ?"_s, {row.code});
                step.removed = true;
            }
        }
        // Checked after each row, so a group covers every row of its time span.
        if (m_group && m_groupClock.elapsed() >= k_groupMilliseconds)
            commitGroup();
    } catch (const platform::Failure &failure) {
        step.lines << line(LogLine::Tone::Red, failure.message());
        // A database error ends the run.
        endsRun = true;
    }
    step.lines << line(LogLine::Tone::Black, separatorLine()) << line(LogLine::Tone::Black, QString());
    ++m_next;

    // m_failed stays set once set; a failing closing commit also sets it.
    if (endsRun || m_next >= total()) {
        m_failed = m_failed || endsRun;
        try {
            finish();
        } catch (const platform::Failure &failure) {
            step.lines << line(LogLine::Tone::Red, failure.message());
            m_failed = true;
        }
    }
    return step;
}

} // namespace core::pictures
