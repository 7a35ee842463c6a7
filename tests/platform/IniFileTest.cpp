/*
 * Checks TIniFile, and the lock and temporary-file handling behind its saves, by comparing exact
 * file bytes with what a reader returns. Tests work in a TempHome, seed a file or let a save
 * create it, and then look through the writing object, a new one or the raw bytes. Changes collect
 * in the object until UpdateFile applies them to the file's current content, so a second reader
 * sees nothing before that call. The last two tests are a pair: one starts this same program
 * twice, and those children run the other, which gets its file and section from environment
 * variables.
 */
#include "platform/IniFile.h"
#include "platform/AtomicFile.h"
#include "platform/Registry.h"

#include "common/TestUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using lupextest::fileMode;
using lupextest::readFile;
using lupextest::TempHome;
using lupextest::writeFile;

namespace {

// The backslashes are ordinary characters of one flat section name; nothing here splits it into a
// path.
const QString kSection = QStringLiteral("\\Software\\Test\\files");

TEST(IniFileRead, ValuesAsPrivateProfileFilesGiveThem)
{
    TempHome home;
    const QString path = home.file("read.ini");
    // The header has blanks inside its brackets and another letter case than kSection, so the
    // lookups work only if names are trimmed and compared without case. The same name returns near
    // the end with `late`, which must stay hidden: the first matching section wins, as does the
    // first of `dup` and `DUP`.
    writeFile(path, "top=before any section\r\n"
                    "[Other]\r\n"
                    "Key=other\r\n"
                    "[ \\Software\\Test\\FILES ]\r\n"
                    "plain=  text with blanks  \r\n"
                    "dq=\"quoted\"\r\n"
                    "sq='single'\r\n"
                    "padded=  \"quoted\"  \r\n"
                    "lone=\"abc\r\n"
                    "loneEnd=abc'\r\n"
                    "mixed=\"abc'\r\n"
                    "twice=\"\"twice\"\"\r\n"
                    "quotedArg=\"/opt/my tools/view\" %s\r\n"
                    "empty=\r\n"
                    "blank=    \r\n"
                    "  Spaced Name  = v\r\n"
                    "eq=a=b\r\n"
                    "no equal sign here\r\n"
                    "dup=first\r\n"
                    "DUP=second\r\n"
                    "latin=caf\xe9\r\n"
                    "utf8=caf\xc3\xa9\r\n"
                    "nbsp=Web\xc2\xa0\r\n"
                    "wide=\xe3\x80\x80wide\r\n"
                    "controls=\x01\tctl\x1f\t\r\n"
                    "[\\software\\test\\files]\r\n"
                    "late=hidden by the first section\r\n"
                    "[Last]\r\n"
                    "end=no line end");
    const TIniFile ini(path);
    struct Case {
        const char* name;
        QString expected;
    };
    // Outer blanks go first, then one pair of equal quotes: `  "quoted"  ` gives `quoted`, and
    // `""twice""` keeps its inner pair. `lone`, `loneEnd`, `mixed` and `quotedArg` do not begin
    // and end with the same quote, so they stay whole. The byte e9 in `latin` is no valid UTF-8
    // and is read as Latin-1, while `utf8` in the same file is decoded as UTF-8, so one odd line
    // does not change how the others are read.
    const Case cases[] = {
        {"plain", "text with blanks"},
        {"dq", "quoted"},
        {"sq", "single"},
        {"padded", "quoted"},
        {"lone", "\"abc"},
        {"loneEnd", "abc'"},
        {"mixed", "\"abc'"},
        {"twice", "\"twice\""},
        {"quotedArg", "\"/opt/my tools/view\" %s"},
        {"empty", ""},
        {"blank", ""},
        {"spaced name", "v"},
        {"EQ", "a=b"},
        {"dup", "first"},
        {"latin", QStringLiteral("caf\u00e9")},
        {"utf8", QStringLiteral("caf\u00e9")},
        // only blanks and control characters are trimmed, not every kind of white space
        {"nbsp", QStringLiteral("Web\u00a0")},
        {"wide", QStringLiteral("\u3000wide")},
        {"controls", "ctl"},
        {"late", "<missing>"},
        {"absent", "<missing>"},
        {"no equal sign here", "<missing>"},
        {"top", "<missing>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadString(kSection, c.name, "<missing>"), c.expected) << c.name;
    EXPECT_EQ(ini.ReadString("other", "KEY", ""), "other");
    EXPECT_EQ(ini.ReadString("Last", "end", ""), "no line end");
    // `empty=` counts as a value. ReadString with an empty default could not tell it from an
    // absent one; ValueExists can.
    EXPECT_TRUE(ini.ValueExists(kSection.toUpper(), "Empty"));
    EXPECT_FALSE(ini.ValueExists(kSection, "absent"));
    EXPECT_TRUE(ini.SectionExists("OTHER"));
    EXPECT_FALSE(ini.SectionExists("Missing"));
}

TEST(IniFileRead, MissingFileReadsAsEmptyAndSectionWithoutValuesDoesNotCount)
{
    TempHome home;
    const TIniFile missing(home.file("none.ini"));
    EXPECT_EQ(missing.ReadString("a", "b", "dflt"), "dflt");
    EXPECT_FALSE(missing.SectionExists("a"));

    // `[Empty]` is a header followed by a blank line only, so SectionExists has to look for values
    // and not just for the name.
    writeFile(home.file("empty.ini"), "[Empty]\n\n[Full]\nk=v\n");
    const TIniFile ini(home.file("empty.ini"));
    EXPECT_FALSE(ini.SectionExists("Empty"));
    EXPECT_TRUE(ini.SectionExists("Full"));
}

// What the writer stores, and what a fresh reader makes of it.
TEST(IniFileWrite, ValuesComeBackAsWrittenWithinOneLine)
{
    TempHome home;
    const QString path = home.file("write.ini");
    struct Case {
        const char* name;
        // storedLine is the exact line in the file without its line end. readBack differs from
        // value only where a line break or NUL was replaced.
        QString value, storedLine, readBack;
    };
    // The writer adds double quotes when reading would otherwise change the value, that is, when
    // it begins or ends with a blank or is already enclosed in a pair. `'x'` is stored as `"'x'"`,
    // and the reader takes off just the outer pair. `"/opt/x" -a %s` ends in `s` and needs none.
    // CR, LF and NUL each become one blank, so `a\r\nb\0c` gives `a  b c`; its length of 6 is
    // passed because the NUL would end the literal. The replacing precedes the quoting: `x\n`
    // becomes `x `, which then needs quotes.
    const Case cases[] = {
        {"cmd", "\"/opt/my tools/view\"", "cmd=\"\"/opt/my tools/view\"\"", "\"/opt/my tools/view\""},
        {"cmdArg", "\"/opt/x\" -a %s", "cmdArg=\"/opt/x\" -a %s", "\"/opt/x\" -a %s"},
        {"single", "'x'", "single=\"'x'\"", "'x'"},
        {"padded", " \"p\" ", "padded=\" \"p\" \"", " \"p\" "},
        {"lone", "\"", "lone=\"", "\""},
        {"leadingBlank", " x", "leadingBlank=\" x\"", " x"},
        {"trailingTab", "x\t", "trailingTab=\"x\t\"", "x\t"},
        {"quoteBlank", "\"a ", "quoteBlank=\"\"a \"", "\"a "},
        {"onlyBlanks", "  ", "onlyBlanks=\"  \"", "  "},
        {"breakAtEnd", "x\n", "breakAtEnd=\"x \"", "x "},
        {"plain", "text", "plain=text", "text"},
        {"empty", "", "empty=", ""},
        {"breaks", QString::fromUtf8("a\r\nb\0c", 6), "breaks=a  b c", "a  b c"},
        {"inject", "x\n[Evil]\nk=v", "inject=x [Evil] k=v", "x [Evil] k=v"},
        {"unicode", QStringLiteral("\u00e9\u4e2d"), QStringLiteral("unicode=\u00e9\u4e2d"),
         QStringLiteral("\u00e9\u4e2d")},
    };
    {
        TIniFile ini(path);
        for (const Case& c : cases)
            ini.WriteString(kSection, c.name, c.value);
        // Pending values must already read as a new object will read them after the save, with
        // breaks replaced, so callers see no difference between the two moments.
        for (const Case& c : cases)
            EXPECT_EQ(ini.ReadString(kSection, c.name, "<missing>"), c.readBack) << "before save: " << c.name;
        ini.UpdateFile();
    }
    const QString text = QString::fromUtf8(readFile(path));
    const QStringList lines = text.split(u'\n');
    // The 15 cases give 17 pieces: the header, one line a case, and the empty piece after the last
    // line end. A break written through, as in `inject`, would raise the count. This is an ASSERT
    // because the loop below indexes by it.
    ASSERT_EQ(lines.size(), qsizetype(std::size(cases)) + 2) << text.toStdString();
    EXPECT_EQ(lines.front(), u'[' + kSection + u']');
    EXPECT_EQ(lines.back(), "");
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(lines[qsizetype(i) + 1], cases[i].storedLine);
    const TIniFile reread(path);
    for (const Case& c : cases)
        EXPECT_EQ(reread.ReadString(kSection, c.name, "<missing>"), c.readBack) << c.name;
    EXPECT_FALSE(reread.SectionExists("Evil"));
    // Only the owner may read or write a file that a save created.
    EXPECT_EQ(fileMode(path), 0600);
}

TEST(IniFileWrite, OneSectionReplacedOthersKeptByteForByte)
{
    TempHome home;
    const QString path = home.file("keep.ini");
    // Holds what a parse and rewrite would lose: a byte order mark, a comment ahead of any
    // section, uneven blanks, a Latin-1 byte and CRLF line ends.
    const QByteArray before = "\xEF\xBB\xBF; comment line\r\n"
                              "[\\Software\\Test\\filter]\r\n"
                              "  Filter0 =  \"kept\" \r\n"
                              "Filter1=caf\xe9\r\n"
                              "\r\n";
    // The blank line at the end belongs to this section and goes with it, while the one that ends
    // `before` belongs to the filter section and stays.
    const QByteArray target = "[\\Software\\Test\\FILES]\r\n"
                              "Path0=old\r\n"
                              "Alias0=old alias\r\n"
                              "\r\n";
    const QByteArray after = "[Tail]\r\n"
                             "odd line without equal sign\r\n"
                             "last=no line end";
    writeFile(path, before + target + after);
    {
        TIniFile ini(path);
        // Erasing drops the header too, so the section written next does not return to its old
        // place. It is appended at the end of the file, in kSection's spelling and with plain LF
        // line ends.
        ini.EraseSection(kSection);
        ini.WriteString(kSection, "Path0", "new");
        ini.WriteString(kSection, "Alias0", "");
        ini.UpdateFile();
    }
    // The LF after `after` ends the line `last=no line end`; without it the new header would
    // become part of that value.
    EXPECT_EQ(readFile(path), before + after + "\n[" + kSection.toUtf8() + "]\nPath0=new\nAlias0=\n");

    // Changing one value in place keeps its neighbours and their line ends.
    {
        TIniFile ini(path);
        // Found in spite of the letter case, then replaced as a whole line: it takes the name as
        // given here and an LF, while `Filter0` above keeps its blanks, quotes and CRLF.
        ini.WriteString("\\software\\test\\filter", "FILTER1", "changed");
        // A new value goes to the end of its own section, ahead of the next header, and again the
        // unfinished last line must be ended first.
        ini.WriteString("Tail", "added", "1");
        ini.UpdateFile();
    }
    const QByteArray expected = "\xEF\xBB\xBF; comment line\r\n"
                                "[\\Software\\Test\\filter]\r\n"
                                "  Filter0 =  \"kept\" \r\n"
                                "FILTER1=changed\n"
                                "\r\n"
                                "[Tail]\r\n"
                                "odd line without equal sign\r\n"
                                "last=no line end\n"
                                "added=1\n"
                                "[" +
                                kSection.toUtf8() + "]\nPath0=new\nAlias0=\n";
    EXPECT_EQ(readFile(path), expected);
}

TEST(IniFileWrite, EraseRemovesEveryCopyOfTheSection)
{
    TempHome home;
    const QString path = home.file("dup.ini");
    // `[A]` and `[a]` are one section to the store. Reading uses the first copy only, so erasing
    // just that one would bring `k=3` to light as the section's content.
    writeFile(path, "[A]\nk=1\n[B]\nk=2\n[a]\nk=3\n");
    TIniFile ini(path);
    ini.EraseSection("A");
    EXPECT_FALSE(ini.SectionExists("a"));
    ini.UpdateFile();
    EXPECT_EQ(readFile(path), "[B]\nk=2\n");
}

TEST(IniFileWrite, NothingPendingWritesNothing)
{
    TempHome home;
    const QString path = home.file("untouched.ini");
    TIniFile ini(path);
    // An object without changes may be told to save and still leaves no file behind.
    ini.UpdateFile();
    EXPECT_FALSE(QFileInfo::exists(path));
}

// A save applies its own changes to the file as it is now, not as it was when this object read it.
TEST(IniFileWrite, SaveDoesNotUndoWhatAnotherWriterSavedMeanwhile)
{
    TempHome home;
    const QString path = home.file("shared.ini");
    writeFile(path, "[files]\nPath0=a\n[filter]\nFilter0=x\n");
    // Both objects read the file before either saves, so `first` holds a copy without `Path1`.
    TIniFile first(path);
    TIniFile second(path);
    // The erase and the write are kept as changes in this order and applied to the file as
    // `second` left it. Writing back the whole copy would lose `Path1`.
    first.EraseSection("filter");
    first.WriteString("filter", "Filter0", "y");
    second.WriteString("files", "Path1", "b");
    second.UpdateFile();
    first.UpdateFile();
    const TIniFile reread(path);
    EXPECT_EQ(reread.ReadString("files", "Path0", ""), "a");
    EXPECT_EQ(reread.ReadString("files", "Path1", ""), "b");
    EXPECT_EQ(reread.ReadString("filter", "Filter0", ""), "y");
    EXPECT_EQ(first.ReadString("files", "Path1", ""), "b") << "a save also refreshes what the object reads";
}

TEST(IniFileWrite, FailedSaveReportsAndKeepsChangesPending)
{
    TempHome home;
    const QString path = home.file("missing-folder/x.ini");
    // A plain file takes the folder's name, so the folder cannot be made, whatever rights the user
    // running the test has.
    writeFile(home.file("missing-folder"), "a file where the folder should be");
    TIniFile ini(path);
    ini.WriteString("s", "k", "v");
    EXPECT_THROW(ini.UpdateFile(), StoreError);
    // With the obstacle gone, the same object saves without a second WriteString, which shows that
    // the failed save kept the change.
    QFile::remove(home.file("missing-folder"));
    ini.UpdateFile(); // makes the folder
    EXPECT_EQ(readFile(path), "[s]\nk=v\n");
    // The lock file stays beside the store after a save. QDir::Hidden is needed because temporary
    // names begin with a dot and would otherwise go unseen.
    EXPECT_EQ(QDir(home.file("missing-folder")).entryList(QDir::Files | QDir::Hidden),
              QStringList({"x.ini", "x.ini.lock"}))
        << "no temporary file is left behind";
}

// Temporary files that killed saves left behind go with the next save of the same store, under its lock.
TEST(StoreSave, RemovesTheTemporaryFilesOfDeadSavesOfItsOwnStoreOnly)
{
    TempHome home;
    const QString ini = home.file("lupex.ini");
    const QString reg = home.file("registry.reg");
    // A temporary name is a dot, the store's file name, another dot and exactly six letters or
    // digits.
    const QStringList dead = {".lupex.ini.Ab12Cd", ".lupex.ini.000000", ".registry.reg.zZ9yX8"};
    // Each name breaks one part of that pattern: seven characters at the end, a hyphen, another
    // store's name, no leading dot, five characters.
    const QStringList kept = {".lupex.ini.backup1", ".lupex.ini.ab-12c", ".other.ini.Ab12Cd",
                              "lupex.ini.Ab12Cd", ".lupex.ini.Ab12C"};
    for (const QString& name : dead + kept)
        writeFile(home.file(name), "left over");
    // The name fits the pattern, but it is a folder, and only files are removed.
    QDir(home.path()).mkdir(".lupex.ini.Dir123");

    TIniFile file(ini);
    file.WriteString("s", "k", "v");
    file.UpdateFile();
    EXPECT_TRUE(QFileInfo::exists(home.file(".registry.reg.zZ9yX8"))) << "another store's";
    TRegistry registry(reg);
    ASSERT_TRUE(registry.OpenKey("Software\\Test", true));
    registry.WriteInteger("n", 1);
    registry.CloseKey();

    for (const QString& name : dead)
        EXPECT_FALSE(QFileInfo::exists(home.file(name))) << name.toStdString();
    for (const QString& name : kept + QStringList{".lupex.ini.Dir123"})
        EXPECT_TRUE(QFileInfo::exists(home.file(name))) << name.toStdString();
    EXPECT_EQ(readFile(ini), "[s]\nk=v\n");
}

// A save holds the store's lock from its reading to its writing: the same thread saves inside it, another
// waits until it is released.
TEST(StoreSaveThreaded, LockIsTakenAgainByItsThreadAndWaitedForByOthers)
{
    TempHome home;
    const QString path = home.file("x.ini");
    std::atomic<bool> otherSaved = false;
    // Declared outside the block so that it can be joined after the lock is released; joining
    // while the lock is held would never end.
    std::thread other;
    {
        const FileLock held(path);
        TIniFile inside(path);
        inside.WriteString("s", "mine", "1");
        inside.UpdateFile(); // would wait for itself forever if the lock were not taken again
        other = std::thread([&] {
            TIniFile ini(path);
            ini.WriteString("s", "other", "2");
            ini.UpdateFile();
            otherSaved = true;
        });
        // Gives the other thread time to reach the lock. On a slow machine the wait may prove too
        // short to catch a missing lock, but it cannot fail a working one.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_FALSE(otherSaved) << "saved while the lock was held";
    }
    other.join();
    EXPECT_TRUE(otherSaved);
    // `mine` comes first because the second save reads the file only after it has the lock, and so
    // adds to what the first one wrote.
    EXPECT_EQ(readFile(path), "[s]\nmine=1\nother=2\n");
}

// A child process of this test program: saves its own section many times over.
TEST(IniFileChildProcess, SavesItsSectionRepeatedly)
{
    const QString path = qEnvironmentVariable("LUPEX_INI_CHILD_FILE");
    const QString section = qEnvironmentVariable("LUPEX_INI_CHILD_SECTION");
    if (path.isEmpty())
        GTEST_SKIP() << "runs only as the child of IniFileProcesses";
    for (int round = 0; round < 40; ++round) {
        // A new object each round reads the file again, and erasing before writing moves the
        // section to the end, so the two children keep shifting each other's text. The value is
        // the round's number, 39 in the last one.
        TIniFile ini(path);
        ini.EraseSection(section);
        for (int i = 0; i < 20; ++i)
            ini.WriteString(section, "Value" + QString::number(i), QString::number(round));
        ini.UpdateFile();
    }
}

TEST(IniFileProcesses, TwoProcessesSavingDifferentSectionsLoseNeither)
{
    TempHome home;
    const QString path = home.file("two.ini");
    writeFile(path, "[Keep]\nk=v\n");
    // QProcess can be neither copied nor moved, so the vector holds pointers.
    std::vector<std::unique_ptr<QProcess>> children;
    for (const char* section : {"First", "Second"}) {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LUPEX_INI_CHILD_FILE", path);
        env.insert("LUPEX_INI_CHILD_SECTION", section);
        child->setProcessEnvironment(env);
        child->setProcessChannelMode(QProcess::ForwardedChannels);
        // Both children start before either is waited for, so that their saves overlap. The filter
        // keeps a child from running this test and starting children of its own.
        child->start(QCoreApplication::applicationFilePath(),
                     {"--gtest_filter=IniFileChildProcess.SavesItsSectionRepeatedly"});
        children.push_back(std::move(child));
    }
    for (auto& child : children) {
        ASSERT_TRUE(child->waitForFinished(120000));
        // GoogleTest also returns 0 for a skipped test, so only the values checked below prove
        // that the children saved.
        EXPECT_EQ(child->exitCode(), 0);
    }
    const TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("Keep", "k", ""), "v");
    // A number below 39 would mean that one process put back an old copy of the other's section,
    // and `<lost>` that it dropped values altogether.
    for (const char* section : {"First", "Second"})
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(ini.ReadString(section, "Value" + QString::number(i), "<lost>"), "39") << section << i;
}

} // namespace
