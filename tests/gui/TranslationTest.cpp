#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>

namespace {

const QString TS_FILE = QString(ZEVA_TRANSLATIONS_SOURCE_DIR) + "/zeva3d_fi.ts";
const QString UPDATE_SCRIPT = QString(ZEVA_TRANSLATIONS_SOURCE_DIR) + "/update-ts.sh";

struct Message {
    QString context;
    QString source;
    QString type;  // "", "unfinished", "obsolete" or "vanished"
    QStringList translations;  // one text, or one per numerus form

    QString key() const { return context + " | " + source; }
};

// The messages of a Qt Linguist translation source, in file order.
QList<Message> readTsFile(QString const& path)
{
    QList<Message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QXmlStreamReader xml(&file);
    QString context;
    bool numerus = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            numerus = xml.attributes().value("numerus") == QLatin1String("yes");
            messages.append({ context, QString(), QString(), QStringList() });
        } else if (xml.name() == QLatin1String("source")) {
            messages.last().source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            messages.last().type = xml.attributes().value("type").toString();
            if (!numerus)
                messages.last().translations.append(xml.readElementText());
        } else if (xml.name() == QLatin1String("numerusform")) {
            messages.last().translations.append(xml.readElementText());
        }
    }
    EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
    return messages;
}

// The placeholders of a text in order of number, as "%1 %2".
QString placeholders(QString const& text)
{
    QStringList found;
    QRegularExpressionMatchIterator it = QRegularExpression("%\\d+").globalMatch(text);
    while (it.hasNext())
        found.append(it.next().captured());
    found.sort();
    return found.join(' ');
}

bool hasAccelerator(QString const& text)
{
    return QString(text).remove("&&").contains('&');
}

QString outerBlanks(QString const& text)
{
    static const QRegularExpression edges("^(\\s*).*?(\\s*)$", QRegularExpression::DotMatchesEverythingOption);
    QRegularExpressionMatch match = edges.match(text);
    return match.captured(1) + "|" + match.captured(2);
}

}

// Texts the program reads back or joins to others keep their placeholders, accelerator and
// leading and trailing blanks ("- Converting terrain block: " + count).
TEST(TranslationTest, FinnishTranslationsKeepPlaceholdersAcceleratorsAndBlanks)
{
    const QList<Message> messages = readTsFile(TS_FILE);
    ASSERT_FALSE(messages.isEmpty()) << TS_FILE.toStdString();
    for (Message const& message : messages) {
        for (QString const& translation : message.translations) {
            SCOPED_TRACE(message.key().toStdString() + " -> " + translation.toStdString());
            EXPECT_FALSE(translation.trimmed().isEmpty());
            EXPECT_EQ(placeholders(translation).toStdString(), placeholders(message.source).toStdString());
            EXPECT_EQ(hasAccelerator(translation), hasAccelerator(message.source));
            EXPECT_EQ(outerBlanks(translation), outerBlanks(message.source));
        }
    }
}

// lupdate over the sources into a copy of the translation: every translatable text must have a
// finished Finnish translation, and the file must hold no text the sources no longer have.
TEST(TranslationTest, EveryTextOfTheSourcesHasAFinishedFinnishTranslationAndNoneIsObsolete)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString refreshed = dir.filePath("zeva3d_fi.ts");
    ASSERT_TRUE(QFile::copy(TS_FILE, refreshed));
    QFile::setPermissions(refreshed, QFile::ReadOwner | QFile::WriteOwner);
    QString lupdate = QLibraryInfo::location(QLibraryInfo::BinariesPath) + "/lupdate";
    QString err;
    ASSERT_EQ(TestEnvironment::runProgram(UPDATE_SCRIPT, { refreshed }, nullptr, &err, 120000,
                                          { "LUPDATE=" + lupdate }),
              0)
        << err.toStdString();

    QStringList current;
    QStringList untranslated;
    for (Message const& message : readTsFile(refreshed)) {
        current.append(message.key());
        if (!message.type.isEmpty())
            untranslated.append(message.key());
    }
    QStringList obsolete;
    for (Message const& message : readTsFile(TS_FILE))
        if (!current.contains(message.key()) || message.type == "obsolete" || message.type == "vanished")
            obsolete.append(message.key());

    EXPECT_TRUE(untranslated.isEmpty())
        << "Texts without a finished Finnish translation (run update-ts.sh and translate them):\n  "
        << untranslated.join("\n  ").toStdString();
    EXPECT_TRUE(obsolete.isEmpty()) << "Translations of texts no longer in the sources (run update-ts.sh):\n  "
                                    << obsolete.join("\n  ").toStdString();
}

// The programs carry the compiled translation in the resource file "translations"; a language with a
// country falls back to the language alone, and the compiled texts are those of the source.
TEST(TranslationTest, CompiledResourceHoldsEveryFinnishTextOfTheSource)
{
    Q_INIT_RESOURCE(translations);
    QTranslator translator;
    ASSERT_TRUE(translator.load("zeva3d_fi_FI", ":/translations"));
    for (Message const& message : readTsFile(TS_FILE)) {
        if (message.translations.size() != 1 || !message.type.isEmpty())
            continue;
        EXPECT_EQ(translator.translate(message.context.toUtf8(), message.source.toUtf8()),
                  message.translations.first())
            << message.key().toStdString();
    }
}

// --language=fi finds both translations (Qt's own where Debian ships it); an unknown language logs
// the two errors and the program goes on in English.
TEST(TranslationTest, LanguageOptionLoadsTheFinnishTranslations)
{
    const bool qtFinnishShipped =
        QFile::exists(QLibraryInfo::location(QLibraryInfo::TranslationsPath) + "/qt_fi.qm");
    struct Case {
        QString language;
        bool applicationFound;
        bool qtFound;
    };
    const Case cases[] = {
        { "fi", true, qtFinnishShipped },
        { "fi_FI", true, qtFinnishShipped },
        { "xx", false, false },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.language.toStdString());
        QString out;
        QString err;
        EXPECT_EQ(TestEnvironment::runProgram(ZEVAVOLUMER_PATH, { "--language=" + c.language, "--version" }, &out,
                                              &err, 30000, { "QT_QPA_PLATFORM=offscreen" }),
                  0);
        EXPECT_TRUE(out.contains("Version: ")) << out.toStdString();
        EXPECT_EQ(err.contains("E: Could not locate application translation: " + c.language), !c.applicationFound)
            << err.toStdString();
        EXPECT_EQ(err.contains("E: Could not locate Qt translation: " + c.language), !c.qtFound) << err.toStdString();
    }
}

// A directory in the working directory that is named like the language is no translation file.
TEST(TranslationTest, DirectoryNamedLikeTheLanguageIsNoTranslationFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("fi"));
    QString const previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    QString err;
    int const status = TestEnvironment::runProgram(ZEVAVOLUMER_PATH, { "--language=fi", "--version" }, nullptr, &err,
                                                   30000, { "QT_QPA_PLATFORM=offscreen" });
    QDir::setCurrent(previous);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(err.contains("Invalid translation file")) << err.toStdString();
    EXPECT_FALSE(err.contains("Could not locate application translation")) << err.toStdString();
}
