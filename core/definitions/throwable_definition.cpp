/*
 * Turns the throwable maker's entries into a weapon definition text and converts the delay typed
 * in seconds to ticks along the way. explosionDelayTicks first checks the shape of the text. It
 * then works on the number as a decimal digit string, using doubled and incremented, so no numeric
 * type limits its length or precision. buildThrowableDefinition writes its lines through
 * DefinitionText in a fixed section order and takes the text once at the end.
 */
#include "core/definitions/throwable_definition.h"

#include <cstddef>

#include "core/definitions/definition_text.h"

namespace varnick {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digits of a decimal number times two; the digits are worked on as text so that no length of input overflows.
std::string doubled(std::string_view digits) {
    // The result has one more digit than the input to hold the last carry, e.g. "75" becomes
    // "150", and the leading digit may be '0'.
    std::string result(digits.size() + 1, '0');
    int carry = 0;
    for (std::size_t i = digits.size(); i-- > 0;) {
        const int value = (digits[i] - '0') * 2 + carry;
        result[i + 1] = static_cast<char>('0' + value % 10);
        carry = value / 10;
    }
    result[0] = static_cast<char>('0' + carry);
    return result;
}

// Adds one to a digit string in place, carrying through nines: "099" becomes "100", and "99" grows
// at the front to "100".
void incremented(std::string& digits) {
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

}  // namespace

std::string explosionDelayTicks(std::string_view seconds) {
    std::size_t pos = 0;
    // Only a leading minus is taken; a plus sign leaves the whole part empty, so such text comes
    // back unchanged.
    const bool negative = !seconds.empty() && seconds[0] == '-';
    if (negative) {
        ++pos;
    }
    const std::size_t wholeStart = pos;
    while (pos < seconds.size() && isDigit(seconds[pos])) {
        ++pos;
    }
    const std::string_view whole = seconds.substr(wholeStart, pos - wholeStart);
    std::string_view fraction;
    if (pos < seconds.size() && seconds[pos] == '.') {
        const std::size_t fractionStart = ++pos;
        while (pos < seconds.size() && isDigit(seconds[pos])) {
            ++pos;
        }
        fraction = seconds.substr(fractionStart, pos - fractionStart);
        // A point with no digits after it, as in "3.", is not read as a number.
        if (fraction.empty()) {
            return std::string(seconds);
        }
    }
    // Whole digits are required, so ".5" stays as typed, and any trailing character, as in "2s",
    // also keeps the text as typed.
    if (whole.empty() || pos != seconds.size()) {
        return std::string(seconds);
    }

    // seconds * 20 = (whole.fraction digits) * 2 / 10^(fraction length - 1): exact, with one rounding digit.
    std::string ticks = doubled(std::string(whole) + std::string(fraction));
    // Example: "0.03" gives doubled("003") = "0006". One digit is dropped, and that dropped '6'
    // rounds the kept "000" up to "001", which is 1 tick.
    bool roundUp = false;
    if (fraction.empty()) {
        // With no fraction, the doubled whole must still be multiplied by ten: "3" gives "06",
        // then "060", which is 60 ticks.
        ticks += '0';
    } else {
        const std::size_t dropped = fraction.size() - 1;
        if (ticks.size() <= dropped) {
            ticks.insert(0, dropped - ticks.size() + 1, '0');
        }
        // Only the first dropped digit decides. The sign is added after rounding the magnitude, so
        // halves go away from zero.
        roundUp = dropped > 0 && ticks[ticks.size() - dropped] >= '5';
        ticks.resize(ticks.size() - dropped);
    }
    if (roundUp) {
        incremented(ticks);
    }
    const std::size_t firstNonZero = ticks.find_first_not_of('0');
    // A result of zero, e.g. from "-0.01", is written as "0" without the minus.
    if (firstNonZero == std::string::npos) {
        return "0";
    }
    ticks.erase(0, firstNonZero);
    return negative ? "-" + ticks : ticks;
}

// Values the maker has no field for are written as fixed texts, among them the grenade projectile
// type and one-time use.
std::string buildThrowableDefinition(const ThrowableValues& values) {
    DefinitionText text;
    text.nameLine(values.name);

    text.sectionLine("Item_Information");
    text.quotedEntryLine("Item_Name", values.heldName);
    text.entryLine("Item_Type", values.itemType);
    text.quotedEntryLine("Item_Lore", values.lore);

    text.sectionLine("Explosions");
    text.entryLine("Enable", "true");
    text.entryLine("Explosion_Radius", values.explosionRadius);
    text.entryLine("Explosion_Delay", explosionDelayTicks(values.explosionDelay));

    text.sectionLineWithBlank("Extras");
    text.entryLine("One_Time_Use", "true");

    text.sectionLine("Shooting");
    text.entryLine("Right_Click_To_Shoot", "true");
    text.entryLine("Cancel_Right_Click_Interactions", "true");
    text.entryLine("Delay_Between_Shots", "10");
    text.entryLine("Projectile_Amount", values.projectileAmount);
    text.entryLine("Projectile_Type", "grenade");
    text.entryLine("Projectile_Subtype", values.projectileSubtype);
    text.entryLine("Projectile_Speed", values.projectileSpeed);
    text.entryLine("Sounds_Shoot", values.shootSound);

    text.sectionLine("Custom_Death_Message");
    text.quotedEntryLine("Normal", values.deathMessage);
    return text.take();
}

}  // namespace varnick
