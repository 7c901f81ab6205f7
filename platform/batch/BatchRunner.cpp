/*
 * Runs a loaded batch file line by line. The constructor indexes every label line, then run walks
 * the lines by index, parses each one and hands it to execute, which carries out the command
 * through the FileOperations and ProgramLauncher it owns. A goto changes the index run moves to
 * next. Before each step the Diagnostics object is told the current line, so any report names it,
 * and the LoopGuard is told each line reached and asked before each jump.
 */
#include "BatchRunner.h"

#include "MessageText.h"

#include <cstdio>

namespace batch {

BatchRunner::BatchRunner(std::vector<std::string> lines, const PathResolver& paths, Diagnostics& diagnostics,
                         LoopGuard& guard)
    : lines_(std::move(lines)), diagnostics_(diagnostics), guard_(guard), files_(paths, diagnostics),
      launcher_(paths, diagnostics) {
    // All lines are scanned up front, so a goto can jump forward to a label whose line has not run
    // yet.
    for (size_t i = 0; i < lines_.size(); ++i) {
        const std::string label = CommandParser::labelOf(lines_[i]);
        if (!label.empty())
            labels_.emplace(label, int(i)); // the first line of that name
    }
}

int BatchRunner::run() {
    int line = 0;
    while (size_t(line) < lines_.size()) {
        diagnostics_.setLine(line + 1);
        guard_.lineReached(line);
        Command command;
        std::string error;
        int next = line + 1;
        // A line that cannot be parsed is reported and skipped; `next` stays at line + 1.
        if (!CommandParser::parse(lines_[size_t(line)], &command, &error)) {
            diagnostics_.report(error + " — строка пропущена");
        } else if (!execute(command, line, &next)) {
            // execute returns false only when the loop guard refuses a goto, which may also come
            // from the command inside an if.
            return LoopLimit;
        }
        line = next;
    }
    // Reset so later messages carry no line number.
    diagnostics_.setLine(0);
    return copyFailed_ ? CopyFailed : Completed;
}

bool BatchRunner::execute(const Command& command, int line, int* next) {
    using Kind = Command::Kind;
    switch (command.kind) {
    case Kind::Empty:
        return true;
    case Kind::Echo: {
        const std::string text = command.text + '\n';
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
        return true;
    }
    case Kind::Goto: {
        // Both the stored labels and the goto text are lower-cased, so "goto END" finds ":end".
        const auto found = labels_.find(command.text);
        if (found == labels_.end()) {
            diagnostics_.report(MessageText::arg("метка не найдена: %1", command.text));
            // A missing label does not end the batch; the run goes on with the following line.
            return true;
        }
        if (!guard_.beforeJump(line, found->second)) {
            // The guard's limit count is divided by 1000 to give seconds for the message; a count
            // of 30000 reads as 30.
            diagnostics_.report(MessageText::arg(
                MessageText::arg("цикл goto %1 повторяется дольше %2 с; пакетный файл прерван", command.text),
                double(guard_.limit().count()) / 1000.0));
            return false;
        }
        *next = found->second;
        return true;
    }
    case Kind::IfExist:
        // The test runs the inner command when the path exists and negate is false, or when it is
        // missing and negate is true. The same `line` and `next` are passed down, so a goto inside
        // an if still jumps.
        if (files_.exists(command.paths.at(0)) != command.negate)
            return execute(*command.then, line, next);
        return true;
    case Kind::Ren:
        files_.ren(command.paths.at(0), command.paths.at(1));
        return true;
    case Kind::Md:
        files_.md(command.paths.at(0));
        return true;
    case Kind::Rd:
        files_.rd(command.paths.at(0), command.recursive);
        return true;
    case Kind::Copy:
        // A failed copy or move only marks the result of run; the batch carries on.
        if (!files_.copy(command.paths.at(0), command.paths.at(1)))
            copyFailed_ = true;
        return true;
    case Kind::Move:
        if (!files_.move(command.paths.at(0), command.paths.at(1)))
            copyFailed_ = true;
        return true;
    case Kind::Del:
        files_.del(command.paths.at(0));
        return true;
    case Kind::Program:
        launcher_.run(command.program, command.arguments, &lastExitStatus_);
        return true;
    }
    return true;
}

} // namespace batch
