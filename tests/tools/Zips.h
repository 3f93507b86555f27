/*
 * Packs named byte strings into a zip held in memory and unpacks single entries from one, with no
 * file on disk.
 */
#pragma once

// Zip files for the workbook tests, made and opened with libzip.

#include <gtest/gtest.h>
#include <zip.h>

#include <string>
#include <utility>
#include <vector>

// A zip of the given entries, deflated, made with libzip.
inline std::string ZipOf(const std::vector<std::pair<std::string, std::string>>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    // The archive owns one reference to the buffer and zip_close drops it; this second one keeps
    // the finished zip readable until zip_source_free below.
    zip_source_keep(buffer);
    // libzip borrows each entry's bytes and reads them in zip_close, so `entries` must stay
    // unchanged until then.
    for (const auto& [name, bytes] : entries)
        zip_file_add(archive, name.c_str(),
                     zip_source_buffer(archive, bytes.data(), bytes.size(), 0), 0);
    EXPECT_EQ(zip_close(archive), 0);
    zip_stat_t stat;
    zip_source_stat(buffer, &stat);
    std::string out(stat.size, '\0');
    zip_source_open(buffer);
    zip_source_read(buffer, out.data(), stat.size);
    zip_source_close(buffer);
    zip_source_free(buffer);
    return out;
}

// One entry of a zip, unpacked.
inline std::string EntryOf(const std::string& zipBytes, const std::string& name) {
    zip_error_t error;
    zip_source_t* source = zip_source_buffer_create(zipBytes.data(), zipBytes.size(), 0, &error);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    EXPECT_NE(archive, nullptr);
    zip_stat_t stat;
    std::string out;
    // A name the zip does not hold gives an empty string, the same as an entry of no bytes.
    if (zip_stat(archive, name.c_str(), 0, &stat) == 0) {
        out.resize(stat.size);
        zip_file_t* file = zip_fopen(archive, name.c_str(), 0);
        zip_fread(file, out.data(), stat.size);
        zip_fclose(file);
    }
    // Frees `source` too, which the archive took over when it opened.
    zip_discard(archive);
    return out;
}
