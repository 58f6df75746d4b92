#include "core/weapons_file/addition_plan.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/messages.h"
#include "core/plugin/definition_check.h"
#include "core/plugin/plugin_values.h"
#include "core/text/encoding.h"
#include "core/weapons_file/folder_survey.h"
#include "core/weapons_file/read_pass.h"

namespace varnick {

namespace {

OwnedMessage fillIn(const Message& message, std::string_view part) {
    std::string text(message.text);
    const std::size_t at = text.find("%1");
    if (at != std::string::npos) {
        text.replace(at, 2, part);
    }
    return {message.kind, std::move(text)};
}

}  // namespace

AppendPlan planAddition(const FileReader& readWeaponsFile, std::string_view definitionUtf8,
                        const std::filesystem::path& weaponsFile, const ServerFacts& server) {
    AppendPlan plan;
    const auto refuse = [&plan](OwnedMessage message) {
        plan.refusal = std::move(message);
        return plan;
    };

    if (!isValidUtf8(definitionUtf8)) {
        return refuse(messages::kAddUnencodable);
    }
    Definition definition;
    if (auto problem = checkDefinition(definitionUtf8, definition)) {
        return refuse({MessageKind::Failure, *problem + std::string(messages::kNotWritten)});
    }
    const std::vector<std::string_view> names = definition.names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (std::find(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(i), names[i]) !=
            names.begin() + static_cast<std::ptrdiff_t>(i)) {
            return refuse(messages::kAddDuplicateName);
        }
    }
    WeaponNames wanted{names, {}};
    for (const DefinedWeapon& weapon : definition.weapons) {
        if (weapon.heldName) {
            wanted.heldNames.push_back(*weapon.heldName);
        }
    }
    const auto heldNameTaken = [](const std::string& weapon, const std::string* file) {
        const std::string label(heldNameNode().label);
        const std::string sentence =
            file != nullptr ? fillParts(messages::values::kHeldNameTakenInOtherFile, {label, weapon, *file})
                            : fillParts(messages::values::kHeldNameTaken, {label, weapon});
        return OwnedMessage{MessageKind::Failure, sentence + std::string(messages::kNotWritten)};
    };

    bool readFailed = false;
    const EncodingFacts facts = surveyFile(readWeaponsFile, readFailed);
    if (readFailed) {
        return refuse(messages::kAddWriteFailed);
    }
    const FolderFacts folder = surveyFolder(weaponsFile, wanted, serverCharset(server));
    const EncodingChoice choice = chooseEncoding(server, facts, folder.holdsUtf8Text);
    if (choice.kind == EncodingChoice::WideFile) {
        return refuse(messages::kAddWideEncodingFile);
    }
    if (choice.kind == EncodingChoice::TextInOtherCharset) {
        return refuse(choice.encoding == FileEncoding::Utf8 ? messages::kAddFileNotUtf8
                                                            : messages::kAddFileNotCodePage936);
    }
    const FileEncoding encoding = choice.encoding;
    const auto& problem = encoding == FileEncoding::Utf8 ? facts.utf8Problem : facts.codePage936Problem;
    if (problem) {
        const std::optional<std::size_t> line = lineOfOffset(readWeaponsFile, *problem);
        if (!line) {
            return refuse(messages::kAddWriteFailed);
        }
        return refuse(fillIn(messages::kAddBrokenFile, std::to_string(*line)));
    }

    if (encoding == FileEncoding::Utf8) {
        plan.bytes = std::string(definitionUtf8);
    } else {
        std::optional<std::string> bytes = toCodePage936(definitionUtf8);
        // A converter may drop or swap a character unseen; only a text that reads back unchanged is written. The
        // euro sign's single byte 0x80 is left out too: Java's GBK, which servers read with, has no such byte.
        if (!bytes || fromCodePage936(*bytes) != definitionUtf8 || bytes->find('\x80') != std::string::npos) {
            return refuse(messages::kAddUnencodable);
        }
        plan.bytes = std::move(*bytes);
    }

    const PassOutcome outcome = readPass(readWeaponsFile, encoding, wanted, &definition, definitionUtf8);
    switch (outcome.kind) {
        case PassOutcome::ReadFailed:
            return refuse(messages::kAddWriteFailed);
        case PassOutcome::Broken:
            return refuse(fillIn(messages::kAddBrokenFile, std::to_string(outcome.brokenLine)));
        case PassOutcome::UnsupportedShape:
            return refuse(messages::kAddUnsupportedFileShape);
        case PassOutcome::Readable:
            break;
    }
    if (outcome.holdsName) {
        return refuse(messages::kAddDuplicateName);
    }
    if (folder.fileWithName) {
        return refuse(fillIn(messages::kAddDuplicateInOtherFile, *folder.fileWithName));
    }
    if (outcome.heldNameOwner) {
        return refuse(heldNameTaken(*outcome.heldNameOwner, nullptr));
    }
    if (folder.heldNameOwner) {
        return refuse(heldNameTaken(*folder.heldNameOwner, &*folder.fileWithHeldName));
    }
    plan.refusal = {};
    return plan;
}

}  // namespace varnick
