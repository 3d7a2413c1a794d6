/*
 * Turns the pictures of imported elements into `icons` rows and staged copies for the KX5 import.
 * ImportIconRecord copies the shop picture to Files/<code>.jpg. When source pictures are taken and
 * a source folder is set, it also copies the base and border pictures into that folder under names
 * chosen by sourceTarget, and reads their layout settings. It then upserts the row by code through
 * one statement prepared in the constructor. Every copy goes through the shared PendingFiles,
 * which the import places after its commit.
 */
#include "exchange/kx5/Kx5ImportPictures.h"

#include "core/pictures/IconSettings.h"
#include "core/sql/RawStatement.h"
#include "exchange/PictureNames.h"
#include "exchange/kx5/Kx5Values.h"
#include "platform/Failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace exchange::kx5 {

namespace {

// The files are equal when their sizes match and every 64 KiB chunk matches. A file that cannot be
// opened counts as different.
bool sameContent(const QString &a, const QString &b)
{
    QFile first(a), second(b);
    if (first.size() != second.size() || !first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly))
        return false;
    while (!first.atEnd()) {
        if (first.read(1 << 16) != second.read(1 << 16))
            return false;
    }
    return true;
}

} // namespace

bool isSourceFolderSet(const QString &folder)
{
    const QString trimmed = folder.trimmed();
    return !trimmed.isEmpty() && trimmed.compare(u"C:\\"_s, Qt::CaseInsensitive) != 0 &&
           trimmed.compare(u"C:"_s, Qt::CaseInsensitive) != 0;
}

// Sources are taken only when the request asks for them and the source folder is set. The folder
// is created up front, so a failure throws before any row is written.
IconImporter::IconImporter(const QSqlDatabase &db, PictureSources sources, PendingFiles &pending)
    : m_sources(std::move(sources)), m_pending(pending),
      m_shopFiles(QDir(m_sources.pictureFolder).filePath(u"shop_files"_s)),
      m_baseFiles(QDir(m_sources.pictureFolder).filePath(u"base_files"_s)),
      m_files(QDir(m_sources.shopFolder).filePath(u"Files"_s)),
      m_takeSources(m_sources.takeSources && isSourceFolderSet(m_sources.sourceFolder)),
      m_shopFolder(m_shopFiles), m_baseFolder(m_baseFiles)
{
    // The record as saveIconRow writes it, prepared once for the whole run.
    m_save = std::make_unique<core::db::RawStatement>(
        core::db::sqliteHandle(db),
        u"INSERT INTO icons (code, name_table, elem_id, base_url, base_x, base_y, base_w, base_h, "
        u"icon_x, icon_y, icon_w, icon_h, pos_center, border_url, color_trans, color_back, border_width) "
        u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
        u"ON CONFLICT (code) DO UPDATE SET name_table = excluded.name_table, elem_id = excluded.elem_id, "
        u"base_url = excluded.base_url, base_x = excluded.base_x, base_y = excluded.base_y, "
        u"base_w = excluded.base_w, base_h = excluded.base_h, icon_x = excluded.icon_x, "
        u"icon_y = excluded.icon_y, icon_w = excluded.icon_w, icon_h = excluded.icon_h, "
        u"pos_center = excluded.pos_center, border_url = excluded.border_url, "
        u"color_trans = excluded.color_trans, color_back = excluded.color_back, "
        u"border_width = excluded.border_width"_s);
    if (m_takeSources && !QDir().mkpath(m_sources.sourceFolder))
        throw platform::Failure(u"Не удалось создать папку %1."_s.arg(QDir::toNativeSeparators(m_sources.sourceFolder)));
}

IconImporter::~IconImporter() = default;

// The name a source picture gets in the source folder: its own when the folder
// does not hold that name yet or holds the same picture; otherwise the first
// free "<name>_<n>" (a different picture under that name stays what it is).
QString IconImporter::sourceTarget(const QString &sourceFile, const QString &name)
{
    const QDir folder(m_sources.sourceFolder);
    const QFileInfo info(name);
    const QString stem = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : u"."_s + info.suffix();
    // n = 0 tries the picture's own name, then stem_1, stem_2 and so on. For example, if "a.png"
    // holds a different picture, the next try is "a_1.png". completeBaseName keeps inner dots, so
    // "a.b.png" gives "a.b_1.png".
    for (int n = 0;; ++n) {
        const QString candidate = folder.filePath(n == 0 ? name : stem + u'_' + QString::number(n) + suffix);
        // Names claimed by this run's staged copies are not on disk yet, so they are checked
        // first. A name claimed for the same or identical source is shared; otherwise it is
        // skipped.
        const QString waiting = m_pending.pendingSourceOf(candidate);
        if (!waiting.isEmpty()) {
            if (waiting == sourceFile || sameContent(waiting, sourceFile))
                return candidate;
            continue;
        }
        // A dangling link is reported as not existing, so isSymLink stops a copy onto it.
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink()) {
            m_pending.copy(sourceFile, candidate, core::maintenance::Replacing::Never);
            return candidate;
        }
        // An existing file with the same content is reused without a copy.
        if (sameContent(candidate, sourceFile))
            return candidate;
    }
}

void IconImporter::ImportIconRecord(const Icon &icon, const QString &code, const QString &kind, qint64 ownerId)
{
    core::pictures::IconRow row;
    row.code = code;
    row.kind = kind;
    row.elemId = ownerId;

    const QString iconFile = m_shopFolder.fileFor(icon.attributes.text("icon_file"));
    // The shop picture replaces any Files/<code>.jpg already there.
    if (!iconFile.isEmpty() && QFileInfo(iconFile).isFile())
        m_pending.copy(iconFile, m_files + u'/' + code + u".jpg"_s, core::maintenance::Replacing::Allowed);

    const std::optional<QString> baseName = icon.attributes.find("base_file");
    // Without taken sources or an existing base file, the URLs, layout settings and centring keep
    // the IconRow defaults.
    const QString baseFile =
        baseName && m_takeSources ? m_baseFolder.fileFor(*baseName) : QString();
    if (!baseFile.isEmpty() && QFileInfo(baseFile).isFile()) {
        row.baseUrl = sourceTarget(baseFile, *baseName);
        const std::optional<QString> borderName = icon.attributes.find("border_file");
        const QString borderFile = borderName ? m_baseFolder.fileFor(*borderName) : QString();
        if (!borderFile.isEmpty() && QFileInfo(borderFile).isFile())
            row.borderUrl = sourceTarget(borderFile, *borderName);
        const auto setting = [&](const char *name, auto &column) {
            // An absent attribute leaves the column at its default.
            if (const auto value = optionalIntegerOf(icon.attributes, Element::Icon, name))
                column = std::remove_reference_t<decltype(column)>(*value);
        };
        setting("base_x", row.baseX);
        setting("base_y", row.baseY);
        setting("base_w", row.baseW);
        setting("base_h", row.baseH);
        setting("icon_x", row.iconX);
        setting("icon_y", row.iconY);
        setting("icon_w", row.iconW);
        setting("icon_h", row.iconH);
        setting("color_trans", row.colorTrans);
        setting("color_back", row.colorBack);
        setting("border_w", row.borderWidth);
        if (icon.attributes.has("pos_center"))
            row.center = booleanValue(icon.attributes.text("pos_center"));
    }

    // The binding order follows the column list of the prepared INSERT.
    core::db::RawStatement &q = *m_save;
    q.reset();
    q.bindText(1, row.code);
    q.bindText(2, row.kind);
    q.bindInteger(3, row.elemId);
    q.bindText(4, row.baseUrl);
    q.bindInteger(5, row.baseX);
    q.bindInteger(6, row.baseY);
    q.bindInteger(7, row.baseW);
    q.bindInteger(8, row.baseH);
    q.bindInteger(9, row.iconX);
    q.bindInteger(10, row.iconY);
    q.bindInteger(11, row.iconW);
    q.bindInteger(12, row.iconH);
    q.bindInteger(13, row.center ? 1 : 0);
    q.bindText(14, row.borderUrl);
    q.bindInteger(15, qint64(row.colorTrans));
    q.bindInteger(16, qint64(row.colorBack));
    q.bindInteger(17, row.borderWidth);
    q.next();
}

} // namespace exchange::kx5
