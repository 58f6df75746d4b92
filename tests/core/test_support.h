#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/definitions/gun_definition.h"
#include "core/desktop_services.h"
#include "core/messages.h"
#include "core/plugin/plugin_values.h"
#include "core/plugin/server_version.h"
#include "core/text/encoding.h"
#include "tests/test_files.h"

namespace varnick::test {

// Records every message's text and kind and keeps the clipboard text; the clipboard can be made unavailable.
class RecordingDesktop : public DesktopServices {
public:
    void showMessage(const Message& message) override {
        messages.emplace_back(message.text);
        kinds.push_back(message.kind);
    }

    bool setClipboardText(std::string_view text) override {
        if (!clipboardAvailable) {
            return false;
        }
        clipboard = std::string(text);
        return true;
    }

    std::vector<std::string> messages;
    std::vector<MessageKind> kinds;
    std::optional<std::string> clipboard;
    bool clipboardAvailable = true;
};

// A fresh directory under the system's temporary directory, removed with everything in it when destroyed.
class TempDir {
public:
    TempDir() {
        std::random_device random;
        m_path = std::filesystem::temp_directory_path() /
                 ("varnick-core-" + std::to_string(random()) + "-" +
                  std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(m_path);
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Makes a directory current for its lifetime and restores the former current directory afterwards.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::filesystem::path& directory) : m_former(std::filesystem::current_path()) {
        std::filesystem::current_path(directory);
    }
    ~CurrentDirectory() { std::filesystem::current_path(m_former); }
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

private:
    std::filesystem::path m_former;
};

// Returns the names of everything in a directory, sorted.
inline std::vector<std::string> namesIn(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline std::string fixture(const std::string& name) {
    return readBytes(std::filesystem::path(VARNICK_CORE_FIXTURES) / name);
}

// Splits a text at each CR LF; a text with n CR LFs gives n + 1 lines.
inline std::vector<std::string> crLfLines(std::string_view text) {
    std::vector<std::string> lines;
    for (;;) {
        const std::size_t end = text.find("\r\n");
        lines.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos) {
            return lines;
        }
        text.remove_prefix(end + 2);
    }
}

// Returns the code page 936 bytes of a UTF-8 text that code page 936 can hold.
inline std::string gbk(const std::string& utf8) {
    return toCodePage936(utf8).value();
}

// A server that reads its weapons files in code page 936 (1.8.8 on Chinese Windows), and one that reads them in
// UTF-8 on every platform.
inline constexpr ServerFacts kCodePage936Server{ServerVersion{1, 8, 8}, Platform::Windows};
inline constexpr ServerFacts kUtf8Server{ServerVersion{1, 12, 2}, Platform::Windows};

// Returns a message with its %1 filled in.
inline std::string filledIn(std::string_view message, std::string_view part) {
    std::string text(message);
    return text.replace(text.find("%1"), 2, part);
}

// Returns the refusal of a value: the sentence with its parts filled in, followed by "not written".
inline std::string valueRefusal(std::string_view sentence, std::initializer_list<std::string_view> parts) {
    return fillParts(sentence, parts) + std::string(messages::kNotWritten);
}

// The gun maker's initial entries with the worked example's scope and ammunition values and all three options on.
inline GunValues workedExampleGun() {
    GunValues values;
    values[""] = "M4A1";
    values["Item_Information.Item_Name"] = "&eM4A1";
    values["Item_Information.Item_Type"] = "418";
    values["Item_Information.Item_Lore"] = "m4";
    values["Shooting.Recoil_Amount"] = "1";
    values["Shooting.Projectile_Amount"] = "1";
    values["Shooting.Projectile_Type"] = "arrow";
    values["Shooting.Projectile_Damage"] = "4";
    values["Shooting.Projectile_Speed"] = "20";
    values["Shooting.Bullet_Spread"] = "1";
    values["Custom_Death_Message.Normal"] = "&b<shooter> 使用 xxx 把 <victim> 枪毙";
    values["Scope.Zoom_Amount"] = "5";
    values["Ammo.Ammo_Item_ID"] = "341";
    values["Reload.Reload_Amount"] = "30";
    values["Reload.Reload_Duration"] = "60";
    values.setOn("Shooting.Dual_Wield", true);
    values.setOn("Scope.Enable", true);
    values.setOn("Ammo.Enable", true);
    values.setOn("Reload.Enable", true);
    return values;
}

// The worked example's entries as a gun the plugin can use as typed: dual wielding off, since with it the scope
// never opens.
inline GunValues addableGun() {
    GunValues values = workedExampleGun();
    values.setOn("Shooting.Dual_Wield", false);
    return values;
}

// The definition of an addable gun under another weapon name, held under that name too (without the quotes and
// backslashes a held name cannot carry): the plugin tells weapons apart by their held names.
inline std::string gunNamed(const std::string& name) {
    GunValues values = addableGun();
    values[""] = name;
    std::string& heldName = values["Item_Information.Item_Name"];
    heldName = "&e";
    for (const char c : name) {
        if (c != '"' && c != '\\') {
            heldName += c;
        }
    }
    return buildGunDefinition(values);
}

}  // namespace varnick::test
