// Finds the records of saved bytes by walking their length fields, so that a test that reads or patches a saved
// file names the record it means ("the second 'meas'") instead of counting bytes by hand.
//
// A record is a 10-byte header (four tag characters, a 16-bit big-endian length that counts the header, a 32-bit
// id) and its contents. A whole file starts with a 6-byte header ("ENF " and the version) before its first record.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace nvtest {

inline constexpr size_t kFileHeaderSize = 6;
inline constexpr size_t kRecordHeaderSize = 10;
// Where a record's length and id fields stand from its start.
inline constexpr size_t kRecordLengthAt = 4;
inline constexpr size_t kRecordIdAt = 6;

// One record of walked bytes.
struct CRecordAt {
    std::string tag;   // the four tag characters
    size_t offset = 0; // where its header starts
    size_t length = 0; // header included
    uint32_t id = 0;

    // Where its contents start, and where the next record starts.
    size_t Contents() const { return offset + kRecordHeaderSize; }
    size_t End() const { return offset + length; }
};

// The records from `from` on (kFileHeaderSize for a whole file, 0 for what one object writes), in order. The walk
// stops before a record whose length is shorter than its header or runs past the end.
inline std::vector<CRecordAt> WalkRecords(const std::vector<uint8_t>& bytes, size_t from = 0) {
    std::vector<CRecordAt> records;
    size_t at = from;
    while (at + kRecordHeaderSize <= bytes.size()) {
        CRecordAt record;
        record.offset = at;
        record.tag.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                          bytes.begin() + static_cast<std::ptrdiff_t>(at + 4));
        record.length = (size_t(bytes[at + kRecordLengthAt]) << 8) | bytes[at + kRecordLengthAt + 1];
        for (size_t i = kRecordIdAt; i < kRecordHeaderSize; ++i)
            record.id = (record.id << 8) | bytes[at + i];
        if (record.length < kRecordHeaderSize || at + record.length > bytes.size())
            break;
        at += record.length;
        records.push_back(std::move(record));
    }
    return records;
}

// WalkRecords over bytes that records fill from `from` to their end: the running test fails where they do not.
inline std::vector<CRecordAt> WalkAllRecords(const std::vector<uint8_t>& bytes, size_t from = 0) {
    std::vector<CRecordAt> records = WalkRecords(bytes, from);
    EXPECT_EQ(records.empty() ? from : records.back().End(), bytes.size()) << "the records fill the bytes";
    return records;
}

// The record's bytes, its header included.
inline std::vector<uint8_t> RecordBytes(const std::vector<uint8_t>& bytes, const CRecordAt& record) {
    return std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(record.offset),
                                bytes.begin() + static_cast<std::ptrdiff_t>(record.End()));
}

// The tags of the records in order.
inline std::vector<std::string> TagsOf(const std::vector<CRecordAt>& records) {
    std::vector<std::string> tags;
    for (const CRecordAt& record : records)
        tags.push_back(record.tag);
    return tags;
}

// The records with the tag, in order.
inline std::vector<CRecordAt> RecordsTagged(const std::vector<CRecordAt>& records, const std::string& tag) {
    std::vector<CRecordAt> found;
    for (const CRecordAt& record : records)
        if (record.tag == tag)
            found.push_back(record);
    return found;
}

// The offset of the n-th record (from 0) with the tag in a whole file, or std::string::npos.
inline size_t FindRecord(const std::vector<uint8_t>& file, const std::string& tag, size_t n = 0) {
    const std::vector<CRecordAt> found = RecordsTagged(WalkRecords(file, kFileHeaderSize), tag);
    return n < found.size() ? found[n].offset : std::string::npos;
}

} // namespace nvtest
