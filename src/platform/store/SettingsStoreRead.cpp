// Reading: rows of the file into the in-memory copy, and values from that copy.
#include "platform/store/SettingsStore.h"

#include <sqlite3.h>

#include <charconv>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "platform/store/SettingsStoreDetail.h"

namespace cr {

namespace settings_detail {

namespace {

std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    int size = sqlite3_column_bytes(statement, column);
    return bytes != nullptr ? std::string(bytes, static_cast<std::size_t>(size)) : std::string();
}

std::optional<Value> rowValue(sqlite3_stmt* statement) {
    std::int64_t type = sqlite3_column_int64(statement, 1);
    int storage = sqlite3_column_type(statement, 2);
    if (type == kIntCode && storage == SQLITE_INTEGER) {
        std::int64_t value = sqlite3_column_int64(statement, 2);
        if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) {
            return Value(static_cast<int>(value));
        }
    } else if (type == kFloatCode && storage == SQLITE_FLOAT) {
        return Value(static_cast<float>(sqlite3_column_double(statement, 2)));
    } else if (type == kFloatCode && storage == SQLITE_NULL) {
        // SQLite stores a NaN as NULL.
        return Value(std::numeric_limits<float>::quiet_NaN());
    } else if (type == kTextCode && storage == SQLITE_TEXT) {
        return Value(columnText(statement, 2));
    }
    return std::nullopt;
}

}  // namespace

std::optional<Failure> loadAll(sqlite3* db, Values& out, bool skipUnknownRows) {
    Statement statement;
    if (auto failure = prepare(db, "SELECT key, type, value FROM settings", statement)) {
        return failure;
    }
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        std::string key = columnText(statement.get(), 0);
        auto value = rowValue(statement.get());
        if (!value && skipUnknownRows) {
            continue;
        }
        if (!value) {
            return badContent("key '" + key + "' holds a value that does not match its type");
        }
        out.insert_or_assign(std::move(key), std::move(*value));
    }
    if (rc != SQLITE_DONE) {
        return failureOf(db, rc);
    }
    return std::nullopt;
}

}  // namespace settings_detail

using namespace settings_detail;

namespace {

std::string floatText(float value) {
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

SettingsStore::Entry entryOf(const std::string& key, const Value& value) {
    using Type = SettingsStore::Entry::Type;
    if (const int* i = std::get_if<int>(&value)) {
        return {key, Type::Int, std::to_string(*i)};
    }
    if (const float* f = std::get_if<float>(&value)) {
        return {key, Type::Float, floatText(*f)};
    }
    return {key, Type::Text, std::get<std::string>(value)};
}

}  // namespace

int SettingsStore::getInt(std::string_view key, int defaultValue) const {
    const int* value = impl_->find<int>(key);
    return value != nullptr ? *value : defaultValue;
}

float SettingsStore::getFloat(std::string_view key, float defaultValue) const {
    const float* value = impl_->find<float>(key);
    return value != nullptr ? *value : defaultValue;
}

std::string SettingsStore::getText(std::string_view key, std::string_view defaultValue) const {
    const std::string* value = impl_->find<std::string>(key);
    return value != nullptr ? *value : std::string(defaultValue);
}

bool SettingsStore::hasKey(std::string_view key) const {
    return impl_->values.contains(key);
}

std::optional<SettingsStore::Entry> SettingsStore::entry(std::string_view key) const {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) {
        return std::nullopt;
    }
    return entryOf(it->first, it->second);
}

std::vector<SettingsStore::Entry> SettingsStore::entries() const {
    std::vector<Entry> result;
    result.reserve(impl_->values.size());
    for (const auto& [key, value] : impl_->values) {
        result.push_back(entryOf(key, value));
    }
    return result;
}

}  // namespace cr
