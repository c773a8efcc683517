// An in-memory settings store that remembers the order of reads and writes.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/SettingsStore.h"

namespace ravolk::test {

// Stands in for the ini store where a test must see which keys were asked for and in what
// sequence. Text planted in values is what read() finds, so a test can skip write().
class RecordingStore : public platform::SettingsStore {
 public:
  std::string read(const std::string& application, const std::string& section,
                   const std::string& key, const std::string& defaultValue) override {
    // Logged before the lookup, so a key that falls back to its default is recorded too.
    reads.push_back(key);
    auto found = values.find(application + "|" + section + "|" + key);
    return found == values.end() ? defaultValue : found->second;
  }
  bool write(const std::string& application, const std::string& section, const std::string& key,
             const std::string& value) override {
    writes.push_back(key);
    // A second write of a key replaces its text here but adds another entry to writes.
    values[application + "|" + section + "|" + key] = value;
    return true;
  }
  // Reports failure and leaves values and both logs as they were.
  bool deleteApplication(const std::string&) override { return false; }
  std::string unreadableReason(const std::string&) override { return unreadable; }

  std::map<std::string, std::string> values;  // "application|section|key" -> text
  std::vector<std::string> reads, writes;
  std::string unreadable;  // what unreadableReason() reports
};

}  // namespace ravolk::test
