#include "src/localization/CsvTranslationDataParser.h"

#include <string_view>

#include "src/localization/KeyCase.h"
#include "src/localization/TranslationFormatException.h"

namespace tessvane::localization {

namespace {

std::string TableName(std::size_t index, std::size_t count) {
    if (count == 3) {
        static const char* const names[] = {"selected language's", "fallback language's",
                                            "templates'"};
        return names[index];
    }
    return "#" + std::to_string(index + 1);
}

}  // namespace

// Reading the texts one after the other, last first, is the same as joining them with a
// line end between them: a line never runs from one text into the next. Apart, each text
// keeps its own line numbers for the error.
TranslationMap CsvTranslationDataParser::Parse(
    const std::vector<std::string>& languagesData) const {
    TranslationMap map;
    for (std::size_t t = languagesData.size(); t-- > 0;) {
        const std::string_view text(languagesData[t]);
        std::size_t start = 0;
        int lineNumber = 0;
        while (start < text.size()) {
            std::size_t end = text.find_first_of("\r\n", start);
            if (end == std::string_view::npos)
                end = text.size();
            const std::string_view line = text.substr(start, end - start);
            // CR LF is one line end.
            const bool crlf = end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n';
            start = end + (crlf ? 2 : 1);
            ++lineNumber;
            if (line.empty())
                continue;
            const std::size_t split = line.find(Splitter);
            if (split == std::string_view::npos) {
                throw TranslationFormatException(
                    "Translation table: line " + std::to_string(lineNumber) + " of the " +
                    TableName(t, languagesData.size()) + " table has no '" +
                    std::string(1, Splitter) + "': \"" + std::string(line.substr(0, 60)) + "\"");
            }
            const std::string_view rest = line.substr(split + 1);
            map.Put(UpperCaseKey(line.substr(0, split)),
                    std::string(rest.substr(0, rest.find(Splitter))));
        }
    }
    return map;
}

}  // namespace tessvane::localization
