#include "core/weapons_file/addition_plan.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/messages.h"
#include "core/plugin/definition_check.h"
#include "core/plugin/plugin_values.h"
#include "core/text/utf8.h"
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

// Refuses a definition that is no UTF-8, that the plugin of the server would not hold as typed, or whose weapons
// share a name.
std::optional<OwnedMessage> definitionRefusal(std::string_view definitionUtf8, Definition& definition,
                                              const ServerFacts& server) {
    if (!isValidUtf8(definitionUtf8)) {
        return messages::kAddUnencodable;
    }
    if (auto problem = checkDefinition(definitionUtf8, definition, server.version)) {
        return OwnedMessage{MessageKind::Failure, *problem + std::string(messages::kNotWritten)};
    }
    const std::vector<std::string_view> names = definition.names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (std::find(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(i), names[i]) !=
            names.begin() + static_cast<std::ptrdiff_t>(i)) {
            return messages::kAddDuplicateName;
        }
    }
    return std::nullopt;
}

// The names and held names that the definition's weapons must not share with a weapon of a file.
WeaponNames wantedNames(const Definition& definition) {
    WeaponNames wanted{definition.names(), {}};
    for (const DefinedWeapon& weapon : definition.weapons) {
        if (weapon.heldName) {
            wanted.heldNames.push_back(*weapon.heldName);
        }
    }
    return wanted;
}

// Refuses a file the chosen encoding cannot add to: a wide file, a file whose text is in the other charset, or one
// holding a character the YAML reader refuses in that reading, named by its line.
std::optional<OwnedMessage> encodingRefusal(const EncodingChoice& choice, const EncodingFacts& facts,
                                            const FileReader& readWeaponsFile) {
    if (choice.kind == EncodingChoice::WideFile) {
        return messages::kAddWideEncodingFile;
    }
    if (choice.kind == EncodingChoice::TextInOtherCharset) {
        return choice.encoding == FileEncoding::Utf8 ? messages::kAddFileNotUtf8 : messages::kAddFileNotCodePage936;
    }
    const auto& problem = choice.encoding == FileEncoding::Utf8 ? facts.utf8Problem : facts.codePage936Problem;
    if (problem) {
        const std::optional<std::size_t> line = lineOfOffset(readWeaponsFile, *problem);
        if (!line) {
            return messages::kAddWriteFailed;
        }
        return fillIn(messages::kAddBrokenFile, std::to_string(*line));
    }
    return std::nullopt;
}

OwnedMessage heldNameTaken(const std::string& weapon, const std::string* file) {
    const std::string label(heldNameNode().label);
    const std::string sentence = file != nullptr
                                     ? fillParts(messages::values::kHeldNameTakenInOtherFile, {label, weapon, *file})
                                     : fillParts(messages::values::kHeldNameTaken, {label, weapon});
    return OwnedMessage{MessageKind::Failure, sentence + std::string(messages::kNotWritten)};
}

// Refuses an addition after which the file would not read as it should, or whose names or held names a weapon of
// the file or of the folder's other files holds already.
std::optional<OwnedMessage> readingRefusal(const PassOutcome& outcome, const FolderFacts& folder) {
    switch (outcome.kind) {
        case PassOutcome::ReadFailed:
            return messages::kAddWriteFailed;
        case PassOutcome::Broken:
            return fillIn(messages::kAddBrokenFile, std::to_string(outcome.brokenLine));
        case PassOutcome::UnsupportedShape:
            return messages::kAddUnsupportedFileShape;
        case PassOutcome::Readable:
            break;
    }
    if (outcome.holdsName) {
        return messages::kAddDuplicateName;
    }
    if (folder.fileWithName) {
        return fillIn(messages::kAddDuplicateInOtherFile, *folder.fileWithName);
    }
    if (outcome.heldNameOwner) {
        return heldNameTaken(*outcome.heldNameOwner, nullptr);
    }
    if (folder.heldNameOwner) {
        return heldNameTaken(*folder.heldNameOwner, &*folder.fileWithHeldName);
    }
    return std::nullopt;
}

}  // namespace

AppendPlan planAddition(const FileReader& readWeaponsFile, std::string_view definitionUtf8,
                        const std::filesystem::path& weaponsFile, const ServerFacts& server) {
    AppendPlan plan;
    const auto refuse = [&plan](OwnedMessage message) {
        plan.refusal = std::move(message);
        return plan;
    };

    Definition definition;
    if (std::optional<OwnedMessage> refusal = definitionRefusal(definitionUtf8, definition, server)) {
        return refuse(std::move(*refusal));
    }
    const WeaponNames wanted = wantedNames(definition);
    bool readFailed = false;
    const EncodingFacts facts = surveyFile(readWeaponsFile, readFailed);
    if (readFailed) {
        return refuse(messages::kAddWriteFailed);
    }
    // The other files of the folder tell the charset of a server that nothing else tells, and hold weapons too.
    const FolderFacts folder = surveyFolder(weaponsFile, wanted, serverCharset(server));
    const EncodingChoice choice = chooseEncoding(server, facts, folder.holdsUtf8Text);
    if (std::optional<OwnedMessage> refusal = encodingRefusal(choice, facts, readWeaponsFile)) {
        return refuse(std::move(*refusal));
    }
    std::optional<std::string> bytes = encodedText(definitionUtf8, choice.encoding);
    if (!bytes) {
        return refuse(messages::kAddUnencodable);
    }
    plan.bytes = std::move(*bytes);
    // Only a reading of the file with the definition after it tells whether both read as they should.
    const PassOutcome outcome = readPass(readWeaponsFile, choice.encoding, wanted, &definition, definitionUtf8);
    if (std::optional<OwnedMessage> refusal = readingRefusal(outcome, folder)) {
        return refuse(std::move(*refusal));
    }
    plan.refusal = {};
    return plan;
}

}  // namespace varnick
