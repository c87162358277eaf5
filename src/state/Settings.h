/*
 * The overloads choose the store's int, float or text accessor by the SettingKey type, so a key's
 * declaration decides how it is read and written, and a read hands over the key's own default.
 */
#pragma once
// Typed reads and writes of the keys in SettingsKeys.h.
#include "platform/store/SettingsStore.h"
#include "state/SettingsKeys.h"

namespace cr {

inline int readSetting(const SettingsStore& store, const SettingKey<int>& key) {
    return store.getInt(key.name, key.defaultValue);
}
inline float readSetting(const SettingsStore& store, const SettingKey<float>& key) {
    return store.getFloat(key.name, key.defaultValue);
}
inline std::string readSetting(const SettingsStore& store, const SettingKey<std::string>& key) {
    return store.getText(key.name, key.defaultValue);
}
// The key picks the overload, not the value: 2.7 written through an int key is stored as 2.
inline void writeSetting(SettingsStore& store, const SettingKey<int>& key, int value) {
    store.setInt(key.name, value);
}
inline void writeSetting(SettingsStore& store, const SettingKey<float>& key, float value) {
    store.setFloat(key.name, value);
}
inline void writeSetting(SettingsStore& store, const SettingKey<std::string>& key,
                         const std::string& value) {
    store.setText(key.name, value);
}

}  // namespace cr
