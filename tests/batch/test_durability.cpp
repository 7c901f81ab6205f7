// The interpreter's copy reaches the disk before it takes its name: the undo renames these copies
// over the live tables, and after a power cut a copy must hold its bytes, not just its name. The
// interpreter runs as itself with a preloaded library that records every file it flushes.
#include "BatchSandbox.h"

#include <gtest/gtest.h>

namespace {

TEST(BatchDurability, CopiesAreFlushedToTheDiskBeforeTheyTakeTheirNames) {
    BatchSandbox sandbox;
    ASSERT_TRUE(sandbox.isValid());
    sandbox.makeFolder(QStringLiteral("backup/undo.new"));
    for (const char* name : {"kassa.db", "tovar.db"})
        sandbox.writeFile(QLatin1String(name), QByteArray(8192, 'k'));
    sandbox.writeBatch(QStringLiteral("makeundo.bat"), {QStringLiteral("copy \"*.db\" \"backup/undo.new/*.db\"")});
    QProcessEnvironment extra;
    const QString log = sandbox.path(QStringLiteral("synced.log"));
    extra.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(ZELMAR_SYNC_SHIM));
    extra.insert(QStringLiteral("ZELMAR_SYNC_LOG"), log);
    // A sanitizer build's runtime need not come first for this small library.
    extra.insert(QStringLiteral("ASAN_OPTIONS"),
                 qEnvironmentVariable("ASAN_OPTIONS") + QStringLiteral(":verify_asan_link_order=0"));
    const BatchRun run = runBatch(sandbox.path(QStringLiteral("makeundo.bat")), sandbox.root(), extra);
    ASSERT_TRUE(run.finished) << run.err.toStdString();
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(sandbox.entries(QStringLiteral("backup/undo.new")), QStringList({"kassa.db", "tovar.db"}));
    const QString synced = QString::fromUtf8(sandbox.readFile(QStringLiteral("synced.log")));
    // Flushed under the temporary name each copy is written as, before the rename.
    for (const char* name : {"kassa.db", "tovar.db"})
        EXPECT_TRUE(synced.contains(QStringLiteral("backup/undo.new/.%1.~cmd").arg(QLatin1String(name))))
            << name << " was not flushed; flushed:\n" << synced.toStdString();
    EXPECT_TRUE(synced.contains(sandbox.path(QStringLiteral("backup/undo.new")) + QLatin1Char('\n')))
        << "the folder of the copies was not flushed; flushed:\n" << synced.toStdString();
}

} // namespace
