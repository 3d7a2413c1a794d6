#include "ZipMemory.h"

#include <zip.h>

#include <algorithm>

namespace standin {

std::string makeZip(const std::map<std::string, std::string> &entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer)
        return {};
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_source_free(buffer);
        return {};
    }
    zip_source_keep(buffer); // read it back after zip_close
    for (const auto &[name, data] : entries) {
        zip_source_t *src = zip_source_buffer(archive, data.data(), data.size(), 0);
        const zip_int64_t index = zip_file_add(archive, name.c_str(), src, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(src);
            continue;
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 6);
    }
    std::string out;
    if (zip_close(archive) == 0 && zip_source_open(buffer) == 0) {
        zip_source_seek(buffer, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(buffer);
        zip_source_seek(buffer, 0, SEEK_SET);
        out.resize(static_cast<std::size_t>(size));
        zip_source_read(buffer, out.data(), static_cast<zip_uint64_t>(size));
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    return out;
}

namespace {

// The entry's bytes, exactly as many as it states. The buffer grows with what
// has been unpacked, never ahead of it: an archive of a hundred bytes may
// state a size of a hundred megabytes and hold a few bytes, and taking its
// word would cost that memory before one byte is read.
bool readEntry(zip_file_t *file, zip_uint64_t stated, std::string &data)
{
    char block[64 * 1024];
    while (data.size() < stated) {
        const zip_uint64_t wanted = std::min<zip_uint64_t>(sizeof block, stated - data.size());
        const zip_int64_t got = zip_fread(file, block, wanted);
        if (got <= 0)
            return false;
        data.append(block, static_cast<std::size_t>(got));
    }
    return true;
}

} // namespace

Unzipped unzip(const std::string &archiveBytes, std::size_t limit)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *src = zip_source_buffer_create(archiveBytes.data(), archiveBytes.size(), 0, &error);
    if (!src)
        return {};
    zip_t *archive = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        zip_source_free(src);
        return {};
    }
    // The sizes the archive states, all of them, before one byte is unpacked:
    // libzip never reads an entry past its stated size, so they bound what
    // the entries can take; the memory taken is what they really hold.
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    std::vector<zip_stat_t> stats(static_cast<std::size_t>(std::max<zip_int64_t>(count, 0)));
    Unzipped read;
    read.status = Unzipped::Status::Read;
    std::size_t total = 0;
    for (zip_int64_t i = 0; i < count && read.status == Unzipped::Status::Read; ++i) {
        zip_stat_t &st = stats[static_cast<std::size_t>(i)];
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            read.status = Unzipped::Status::Unreadable;
        else if (st.size > limit - total)
            read.status = Unzipped::Status::TooLarge;
        else
            total += static_cast<std::size_t>(st.size);
    }
    for (zip_int64_t i = 0; i < count && read.status == Unzipped::Status::Read; ++i) {
        const zip_stat_t &st = stats[static_cast<std::size_t>(i)];
        ZipEntry entry;
        entry.name = st.name ? st.name : "";
        entry.modified = st.mtime;
        zip_file_t *file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (!file || !readEntry(file, st.size, entry.data))
            read.status = Unzipped::Status::Unreadable;
        if (file)
            zip_fclose(file);
        read.entries.push_back(std::move(entry));
    }
    zip_discard(archive);
    if (read.status != Unzipped::Status::Read)
        read.entries.clear();
    return read;
}

std::optional<std::map<std::string, std::string>> readZip(const std::string &archive)
{
    Unzipped read = unzip(archive);
    if (read.status != Unzipped::Status::Read)
        return std::nullopt;
    std::map<std::string, std::string> entries;
    for (ZipEntry &entry : read.entries)
        entries[entry.name] = std::move(entry.data);
    return entries;
}

} // namespace standin
