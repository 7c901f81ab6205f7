// The one-step undo. Before each change of the ledger the five table files are copied into
// backup/undo of the program folder beside a description of the operation; "Отменить" puts the
// copies back. The copying and putting back are done by batch files run by the command interpreter
// while the table handles are closed. The batch lines name files relative to the program folder,
// the interpreter's working folder, so no path of the folder itself travels in Windows-1251.
//
// Invariants: an operation whose snapshot could not be taken whole does not run; an undo is never
// carried out without all five copies; the snapshot of the previous operation stays until the next
// operation has changed the tables (the new copies wait in backup/undo.new until its first commit);
// while copies are moved back, the marker backup/undo.step says so and each copy replaces its table
// in one step, so an undo cut off at any point is finished (StartupRepair), never lost.
#pragma once

#include <QString>

#include <stdexcept>

class QAction;

// Raised when the snapshot cannot be taken; the operation that asked for it must not run. The text
// tells the user what failed.
class UndoSnapshotError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Copies the tables into the snapshot folder and writes the description. UndoSnapshotError when a
// copy is missing or incomplete, the interpreter cannot run, or the copy does not finish in time.
void MakeUndoSnapshot(const QString& description);

// Drops the copies of a snapshot whose operation refused to run after all, before it changed the
// tables: the previous operation's snapshot stays the one to undo.
void DiscardUndoSnapshot();

// An operation that changed the tables by replacing their files rather than by statements: its
// snapshot becomes the one to undo.
void KeepUndoSnapshot();

// Asks, puts the snapshot's tables back, refreshes the main window and the day's history. True when
// the undo was carried out.
bool UndoLastOperation();

// Writes and starts del.bat, which removes the snapshot after the program has ended, unless an undo
// is still unfinished. False when the interpreter could not be started.
bool StartUndoCleanup();

// Keeps the menu item "Отменить" in step with the snapshot folder (run on every command tick).
void UndoCommandUpkeep(QAction* item);

// The snapshot folder, program folder + "backup/undo".
QString UndoFolder();
// How long the program waits for a snapshot or undo batch file, in milliseconds.
constexpr int kUndoWaitLimitMs = 60000;
