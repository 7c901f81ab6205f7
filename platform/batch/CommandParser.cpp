/*
 * Turns a batch line into a Command. parse removes leading blanks and '@', treats a label line as
 * empty, and splits the rest into tokens. parseTokens then matches the first token against the
 * supported commands. For the file commands, takeSwitchesAndPaths separates the allowed switches
 * from the paths and checks how many paths there are. An if line parses its trailing tokens again
 * as a nested command. Any other first word becomes a program call. labelOf is used on its own by
 * the runner to index label lines.
 */
#include "CommandParser.h"

#include "CaseMapping.h"
#include "MessageText.h"

#include <algorithm>
#include <initializer_list>

namespace batch {

namespace {

// A quoted token never counts as a keyword, so a quoted "echo" is taken as a program name.
bool isKeyword(const Token& token, const char* keyword) {
    return !token.quoted && CaseMapping::sameIgnoringCase(token.text, keyword);
}

bool isAnyKeyword(const Token& token, std::initializer_list<const char*> keywords) {
    for (const char* keyword : keywords)
        if (isKeyword(token, keyword))
            return true;
    return false;
}

// Commands of the Windows command interpreter that our batch files never use: refused by name, so
// that they are not mistaken for programs of the working folder.
bool isUnsupportedBuiltin(const Token& token) {
    // Matched case-insensitively and only unquoted, like the other keywords.
    return isAnyKeyword(token,
                        {"assoc", "break", "call",     "cd",     "chdir", "cls",    "color",    "date",
                         "dir",   "dpath", "endlocal", "exit",   "for",   "ftype",  "keys",     "mklink",
                         "path",  "pause", "popd",     "prompt", "pushd", "set",    "setlocal", "shift",
                         "start", "time",  "title",    "type",   "ver",   "verify", "vol"});
}

std::string trimmedLeft(const std::string& line) {
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    return line.substr(i);
}

bool startsWith(const std::string& text, char c) {
    return !text.empty() && text.front() == c;
}

// Splits the tokens after the command word into switches (from `allowed`, unquoted, exact) and paths.
bool takeSwitchesAndPaths(const std::vector<Token>& tokens, std::initializer_list<const char*> allowed,
                          size_t pathCount, std::vector<std::string>* switches, std::vector<std::string>* paths,
                          std::string* error) {
    // Starts at 1 to pass over the command word.
    for (size_t i = 1; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        bool isSwitch = false;
        if (!token.quoted) {
            for (const char* name : allowed) {
                if (CaseMapping::sameIgnoringCase(token.text, name)) {
                    // The switch is stored in the spelling given in `allowed`, not as typed, so
                    // "/s" is kept as "/S" and the exact lookups in contains find it.
                    switches->push_back(name);
                    isSwitch = true;
                    break;
                }
            }
        }
        if (!isSwitch)
            paths->push_back(token.text);
    }
    // Lower-cased only for the messages below.
    const std::string command = CaseMapping::lower(tokens.front().text);
    // Only paths are counted, so a repeated switch is accepted. "rd /s /q a b" gives two paths
    // where one is needed, and the line is refused.
    if (paths->size() != pathCount) {
        *error = MessageText::arg(
            MessageText::args("команда %1 ожидает %2 (найдено: %3)",
                              {command, pathCount == 1 ? std::string("один путь") : std::string("два пути")}),
            static_cast<long long>(paths->size()));
        return false;
    }
    for (const std::string& path : *paths) {
        // Only a quoted "" can produce an empty path, because an unquoted token holds at least one
        // character.
        if (path.empty()) {
            *error = MessageText::arg("команда %1: пустой путь", command);
            return false;
        }
    }
    return true;
}

bool contains(const std::vector<std::string>& list, const char* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

} // namespace

bool CommandParser::parse(const std::string& line, Command* command, std::string* error) {
    std::string rest = trimmedLeft(line);
    // After '@' the blanks are skipped again, so "@ echo x" works.
    if (startsWith(rest, '@'))
        rest = trimmedLeft(rest.substr(1));
    // A label line parses as an empty command. The runner reads labels separately through labelOf.
    if (startsWith(rest, ':')) {
        *command = Command();
        return true;
    }
    std::vector<Token> tokens;
    if (!CommandLine::split(rest, &tokens, error))
        return false;
    return parseTokens(tokens, command, error);
}

bool CommandParser::parseTokens(const std::vector<Token>& tokens, Command* command, std::string* error) {
    *command = Command();
    if (tokens.empty())
        return true;
    const Token& word = tokens.front();
    using Kind = Command::Kind;

    // The line has already been split, so a REM line with a stray quote is still refused.
    if (isKeyword(word, "rem"))
        return true;
    if (isKeyword(word, "echo")) {
        // Only a bare "echo off" or "echo on" is silent. "echo off now" prints "off now".
        if (tokens.size() == 2 && (isKeyword(tokens[1], "off") || isKeyword(tokens[1], "on")))
            return true;
        std::string text;
        // Tokens are joined with single blanks and their quotes are dropped. `echo  a   "b  c"`
        // prints `a b  c`.
        for (size_t i = 1; i < tokens.size(); ++i) {
            if (i > 1)
                text += ' ';
            text += tokens[i].text;
        }
        command->kind = Kind::Echo;
        command->text = text;
        return true;
    }
    if (isKeyword(word, "goto")) {
        // The label has to be a single unquoted token.
        if (tokens.size() != 2 || tokens[1].quoted) {
            *error = "команда goto ожидает одну метку";
            return false;
        }
        std::string label = tokens[1].text;
        // One leading colon is optional, so "goto :end" and "goto end" are the same. "goto :"
        // leaves an empty label and is refused.
        if (startsWith(label, ':'))
            label = label.substr(1);
        if (label.empty()) {
            *error = "команда goto ожидает одну метку";
            return false;
        }
        command->kind = Kind::Goto;
        // Lower-cased to match the keys made by labelOf.
        command->text = CaseMapping::lower(label);
        return true;
    }
    if (isKeyword(word, "if")) {
        size_t i = 1;
        if (i < tokens.size() && isKeyword(tokens[i], "not")) {
            command->negate = true;
            ++i;
        }
        if (i >= tokens.size() || !isKeyword(tokens[i], "exist")) {
            *error = "поддерживается только if [not] exist <путь> <команда>";
            return false;
        }
        ++i;
        // Refuses a missing path and an empty quoted one.
        if (i >= tokens.size() || tokens[i].text.empty()) {
            *error = "if exist: нет пути";
            return false;
        }
        command->paths.push_back(tokens[i].text);
        ++i;
        if (i >= tokens.size()) {
            *error = "if exist: нет команды после пути";
            return false;
        }
        // Held by shared_ptr so a Command can still be copied when it holds a nested one.
        auto then = std::make_shared<Command>();
        // The rest of the line is parsed as a whole command, which may itself be another if. A
        // failure inside it refuses the whole line.
        if (!parseTokens(std::vector<Token>(tokens.begin() + std::ptrdiff_t(i), tokens.end()), then.get(), error))
            return false;
        command->kind = Kind::IfExist;
        command->then = then;
        return true;
    }

    std::vector<std::string> switches;
    if (isAnyKeyword(word, {"ren", "rename"})) {
        if (!takeSwitchesAndPaths(tokens, {}, 2, &switches, &command->paths, error))
            return false;
        command->kind = Kind::Ren;
        return true;
    }
    if (isAnyKeyword(word, {"md", "mkdir"})) {
        if (!takeSwitchesAndPaths(tokens, {}, 1, &switches, &command->paths, error))
            return false;
        command->kind = Kind::Md;
        return true;
    }
    if (isAnyKeyword(word, {"rd", "rmdir"})) {
        if (!takeSwitchesAndPaths(tokens, {"/S", "/Q"}, 1, &switches, &command->paths, error))
            return false;
        command->kind = Kind::Rd;
        // contains finds the switches because they were stored in the spellings given above.
        command->recursive = contains(switches, "/S");
        command->quiet = contains(switches, "/Q");
        return true;
    }
    if (isKeyword(word, "copy")) {
        if (!takeSwitchesAndPaths(tokens, {}, 2, &switches, &command->paths, error))
            return false;
        command->kind = Kind::Copy;
        return true;
    }
    if (isKeyword(word, "move")) {
        if (!takeSwitchesAndPaths(tokens, {}, 2, &switches, &command->paths, error))
            return false;
        command->kind = Kind::Move;
        return true;
    }
    if (isAnyKeyword(word, {"del", "erase"})) {
        // /F is recognised so that it is not taken as a path; only /Q is recorded.
        if (!takeSwitchesAndPaths(tokens, {"/Q", "/F"}, 1, &switches, &command->paths, error))
            return false;
        command->kind = Kind::Del;
        command->quiet = contains(switches, "/Q");
        return true;
    }
    // Checked after all the supported commands, so only a word that none of them matched is
    // refused here.
    if (isUnsupportedBuiltin(word)) {
        *error = MessageText::arg("команда не поддерживается: %1", word.text);
        return false;
    }
    // Only a quoted "" as the first token gets here empty.
    if (word.text.empty()) {
        *error = "пустое имя программы";
        return false;
    }
    // The arguments keep the token text without quote marks, and whether a token was quoted is
    // lost.
    command->kind = Kind::Program;
    command->program = word.text;
    for (size_t i = 1; i < tokens.size(); ++i)
        command->arguments.push_back(tokens[i].text);
    return true;
}

// The label is the text after the colon up to the first blank, lower-cased. ":Try again" gives
// "try", and a bare ":" gives an empty string, so it is no label.
std::string CommandParser::labelOf(const std::string& line) {
    std::string rest = trimmedLeft(line);
    if (!startsWith(rest, ':'))
        return {};
    rest = rest.substr(1);
    size_t end = 0;
    while (end < rest.size() && rest[end] != ' ' && rest[end] != '\t')
        ++end;
    return CaseMapping::lower(rest.substr(0, end));
}

} // namespace batch
