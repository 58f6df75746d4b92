#include "core/weapons_file/result_actions.h"

#include <optional>
#include <string>
#include <system_error>

#include "core/messages.h"
#include "core/plugin/definition_check.h"
#include "core/weapons_file/addition_plan.h"
#include "core/weapons_file/locked_append.h"

namespace varnick {

namespace {

// Every path returns before the message is shown, so the file is closed and unlocked by then.
OwnedMessage addAndDescribe(std::string_view resultText, const std::filesystem::path& weaponsFile,
                            FileSystem& fileSystem, const std::optional<ServerFacts>& givenServer) {
    if (resultText.empty()) {
        return messages::kAddNothingGenerated;
    }
    std::error_code error;
    const bool present = std::filesystem::exists(weaponsFile, error);
    if (error) {
        return messages::kAddWriteFailed;
    }
    if (!present) {
        return messages::kAddNoWeaponsFile;
    }
    const ServerFacts server = givenServer ? *givenServer : findServer(".");
    OwnedMessage outcome =
        appendUnderLock(fileSystem, weaponsFile, [resultText, &weaponsFile, &server](const FileReader& reader) {
            return planAddition(reader, resultText, weaponsFile, server);
        });
    // The gun works as written, but a setting of it may do nothing; the user learns which before testing it.
    if (outcome.text == messages::kAddDone.text) {
        if (const std::optional<std::string> warning = definitionWarning(resultText)) {
            outcome.text += "\r\n" + std::string(messages::kCopyWarning) + *warning;
        }
    }
    return outcome;
}

}  // namespace

std::filesystem::path weaponsFilePath() {
    return std::filesystem::path("plugins") / "CrackShot" / "weapons" / "defaultWeapons.yml";
}

void copyResult(std::string_view resultText, DesktopServices& desktop, const std::optional<ServerFacts>& server) {
    if (resultText.empty()) {
        desktop.showMessage(messages::kCopyNothingGenerated);
        return;
    }
    if (!desktop.setClipboardText(resultText)) {
        desktop.showMessage(messages::kCopyClipboardBusy);
        return;
    }
    // Whoever pastes the text by hand is told what the plugin would make of it, as the add button would tell.
    const ServerFacts facts = server ? *server : findServer(".");
    std::optional<std::string> problem = definitionProblem(resultText, facts.version);
    if (!problem) {
        problem = definitionWarning(resultText, facts.version);
    }
    if (problem) {
        const OwnedMessage warned{messages::kCopyDone.kind, std::string(messages::kCopyDone.text) + "\r\n" +
                                                                std::string(messages::kCopyWarning) + *problem};
        desktop.showMessage(warned.view());
        return;
    }
    desktop.showMessage(messages::kCopyDone);
}

void addToWeaponsFile(std::string_view resultText, DesktopServices& desktop, const std::filesystem::path& weaponsFile,
                      FileSystem& fileSystem, const std::optional<ServerFacts>& server) {
    desktop.showMessage(addAndDescribe(resultText, weaponsFile, fileSystem, server).view());
}

}  // namespace varnick
