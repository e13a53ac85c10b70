// The export window's background page: the keys it writes, refused directories, a read-only
// settings file, presets of the background account and the copy of the operator's settings.
#include "ZEVAExportWindowDialogTestSupport.h"

#include "ComboBoxItems.h"
#include "DisplayMode.h"
#include "FinnishTranslator.h"
#include "MorvaneStyle.h"
#include "ZEVADataSelectionDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace ExportWindowTest;

namespace {

// History lines of the copy (the disk bar may add its own).
QStringList copyLines(LogLines const& log)
{
    // Matches both "copy" and "copied" in any case, so one filter catches the success line and the
    // failure line of a copy while dropping history lines that carry neither word.
    return log.history.filter(QRegExp("cop(y|ied)", Qt::CaseInsensitive));
}

}

// Adds two helpers to the shared suite: one selects the background page and one looks up a named
// widget on the window.
class ExportWindowBackgroundTest : public ExportWindowSuite
{
protected:
    // Index 1 is the tab these tests treat as the background page; the disabled-widget check
    // further down looks for its widgets under "tabWidgetPage2".
    void openBackgroundPage(ZEVAExportWindowDialog& dialog)
    {
        dialog.findChild<QTabWidget*>("tabWidget")->setCurrentIndex(1);
    }

    template <class W>
    W* child(ZEVAExportWindowDialog& dialog, char const* name)
    {
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void; the failure message carries the object name that was not found.
        W* widget = dialog.findChild<W*>(name);
        EXPECT_TRUE(widget) << name;
        return widget;
    }
};

// Saves a filled-in background page and reads the file back, checking both the full key set and
// the stored values.
TEST_F(ExportWindowBackgroundTest, OkWritesExactlyTheBackgroundKeys)
{
    // Removing the file first means every key found afterwards was written by this save, not left
    // over from the sandbox.
    QFile::remove(backgroundFile());
    // A real, existing directory, so the page's directory check passes and Ok is allowed to save.
    QTemporaryDir images;
    ZEVAExportWindowDialog dialog(nullptr, mainWindow.get());
    openBackgroundPage(dialog);
    EXPECT_EQ(QString("Ok"), child<QPushButton>(dialog, "pushButton3")->text());
    child<QCheckBox>(dialog, "activatedBox")->setChecked(true);
    child<QLineEdit>(dialog, "outputDirectoryLocationEdit")->setText(images.path());
    child<QComboBox>(dialog, "fileFormatCombo")->setCurrentText("JPEG");
    child<QComboBox>(dialog, "imageSizeCombo")->setCurrentText("1900x1200");
    child<QComboBox>(dialog, "prod3Combo")->setCurrentText("MAX");
    // Index 0 is "(none)", as the value later read from products/4/product shows.
    child<QComboBox>(dialog, "prod4Combo")->setCurrentIndex(0);
    child<QPushButton>(dialog, "pushButton3")->click();
    // Accepted shows that the save passed validation and the window closed itself.
    EXPECT_EQ(QDialog::Accepted, dialog.result());

    QSettings file(backgroundFile(), QSettings::NativeFormat);
    file.beginGroup("BACKGROUND");
    // Inside the group, allKeys() returns paths relative to "BACKGROUND", including the nested
    // array entries; sorting makes the comparison independent of write order.
    QStringList keys = file.allKeys();
    keys.sort();
    // The products entries follow the QSettings array layout: a "size" key plus 1-based
    // "N/product" keys. The "1900x1200" choice is stored as separate width and height keys.
    EXPECT_EQ(QStringList({ "activated", "directory", "displaystate", "height", "outputformat", "products/1/product",
                            "products/2/product", "products/3/product", "products/4/product", "products/size",
                            "viewangle", "width" }),
              keys);
    EXPECT_TRUE(file.value("activated").toBool());
    EXPECT_EQ(images.path(), file.value("directory").toString());
    EXPECT_EQ(QString("JPEG"), file.value("outputformat").toString());
    EXPECT_EQ(1900, file.value("width").toInt());
    EXPECT_EQ(1200, file.value("height").toInt());
    // The view angle was never touched, so the combo's first entry, "Default", is what gets
    // stored.
    EXPECT_EQ(QString("Default"), file.value("viewangle").toString());
    EXPECT_EQ(QString("MAX"), file.value("products/3/product").toString());
    EXPECT_EQ(QString("(none)"), file.value("products/4/product").toString());
}

TEST_F(ExportWindowBackgroundTest, InvalidDirectoryIsRefusedAndNothingWritten)
{
    // Taken before the window opens; an absent file yields an empty array, so the later comparison
    // also holds if nothing exists.
    QByteArray const before = [&] {
        QFile file(backgroundFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // Created before the window so that the status lines posted while the page is filled are
    // captured.
    LogLines log;
    ZEVAExportWindowDialog dialog(nullptr, mainWindow.get());
    openBackgroundPage(dialog);
    // The status line is checked right after setText with no click in between, so typing into the
    // field validates it at once.
    child<QLineEdit>(dialog, "outputDirectoryLocationEdit")->setText("/no/such/directory");
    EXPECT_TRUE(log.status.contains("Invalid directory: /no/such/directory"));
    child<QPushButton>(dialog, "pushButton3")->click();
    EXPECT_EQ(QString("Errors exist - not saved"), log.status.last());
    EXPECT_NE(QDialog::Accepted, dialog.result());
    QFile file(backgroundFile());
    // ASSERT, because the byte comparison that follows needs the file to exist.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(before, file.readAll());

    // "Default settings" changes only the page.
    child<QPushButton>(dialog, "pushButton1")->click();
    // "Default settings" resets the page to 1600x1200, the current directory "." and SRI as the
    // first product.
    EXPECT_EQ(QString("1600x1200"), child<QComboBox>(dialog, "imageSizeCombo")->currentText());
    EXPECT_EQ(QString("."), child<QLineEdit>(dialog, "outputDirectoryLocationEdit")->text());
    EXPECT_EQ(QString("SRI"), child<QComboBox>(dialog, "prod1Combo")->currentText());
    // Rereads the same handle from the start, showing that the defaults button did not touch the
    // file.
    file.seek(0);
    EXPECT_EQ(before, file.readAll());
}

// Each case spoils the settings file in a different way, then checks that every input on the page,
// plus Default and Ok, is disabled and only Cancel stays usable.
TEST_F(ExportWindowBackgroundTest, UnwritableFileLeavesOnlyCancel)
{
    struct Case
    {
        // Makes the file read-only or unreadable; false when that cannot bind this account (root).
        std::function<bool()> spoil;
        // The history line the window must log for that kind of failure.
        QString history;
    };
    QString const file = backgroundFile();
    // Order matters: the second case deletes the file, so the read-only case must run while the
    // file is still there. In the first case, && means the settings status is queried only if the
    // permission change succeeded.
    Case const cases[] = {
        { [&] { return QFile::setPermissions(file, QFile::ReadOwner) && ZEVABackgroundSettings().status() == 1; },
          "Background settings not writable." },
        // A directory in the file's place cannot be opened, whoever asks.
        { [&] { return QFile::remove(file) && QDir().mkpath(file); }, "Cannot access background settings" },
    };
    for (Case const& c : cases) {
        // A case that cannot take effect for this account (for example, read-only permissions
        // under root) is skipped rather than failed.
        if (!c.spoil())
            continue;
        LogLines log;
        ZEVAExportWindowDialog dialog(nullptr, mainWindow.get());
        openBackgroundPage(dialog);
        EXPECT_TRUE(log.history.contains(c.history)) << c.history.toStdString();
        // QAbstractButton covers check, tool and push buttons alike, so any clickable control on
        // the page must be disabled; labels are not checked.
        for (QWidget* w : dialog.findChild<QWidget*>("tabWidgetPage2")->findChildren<QWidget*>())
            if (qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<QLineEdit*>(w)
                || qobject_cast<QAbstractButton*>(w))
                EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_FALSE(child<QPushButton>(dialog, "pushButton1")->isEnabled());
        EXPECT_TRUE(child<QPushButton>(dialog, "pushButton2")->isEnabled());
        EXPECT_FALSE(child<QPushButton>(dialog, "pushButton3")->isEnabled());
    }
    // Root cannot bypass the directory case, so the file's path is a directory after the loop;
    // this proves at least that case ran.
    EXPECT_TRUE(QFileInfo(file).isDir()) << "the unreadable case ran";
    QDir(file).removeRecursively();
}

TEST_F(ExportWindowBackgroundTest, FailedWriteOfTheFileKeepsTheWindowOpen)
{
    QTemporaryDir images;
    LogLines log;
    ZEVAExportWindowDialog dialog(nullptr, mainWindow.get());
    openBackgroundPage(dialog);
    // A valid directory, so the only reason the save can fail is the write itself.
    child<QLineEdit>(dialog, "outputDirectoryLocationEdit")->setText(images.path());
    // The file turns into a directory after the page was filled: it can no longer be written.
    ASSERT_TRUE(QFile::remove(backgroundFile()));
    ASSERT_TRUE(QDir().mkpath(backgroundFile()));
    child<QPushButton>(dialog, "pushButton3")->click();
    EXPECT_NE(QDialog::Accepted, dialog.result());
    EXPECT_TRUE(log.history.contains("Background settings could not be saved"));
    QDir(backgroundFile()).removeRecursively();
}

TEST_F(ExportWindowBackgroundTest, PresetsComeFromTheBackgroundAccountWithoutSwitchingSettings)
{
    // The direction is the negated position, so the preset camera looks back toward the origin.
    double const position[3] = { 0, -250000, 220000 };
    double const direction[3] = { 0, 250000, -220000 };
    ServiceSandbox::Background background;
    background.viewAngle = "From the south";
    // Creates the background account with "From the south" as its chosen view angle and a preset
    // of the same name.
    ASSERT_TRUE(sandbox->create(background, ServiceSandbox::viewAnglePreset("From the south", position, direction)));
    // Captured before the window opens, to show that reading the background account's file does
    // not redirect the application's default QSettings file.
    QString const ownFile = QSettings().fileName();
    ZEVAExportWindowDialog dialog(nullptr, mainWindow.get());
    openBackgroundPage(dialog);
    EXPECT_EQ(QStringList({ "Default", "From the south" }), itemTexts(child<QComboBox>(dialog, "viewAngleCombo")));
    EXPECT_EQ(QString("From the south"), child<QComboBox>(dialog, "viewAngleCombo")->currentText());
    // The account has no display-state presets, so only "Default" is offered.
    EXPECT_EQ(QStringList({ "Default" }), itemTexts(child<QComboBox>(dialog, "displayStateCombo")));
    EXPECT_EQ(ownFile, QSettings().fileName());
    dialog.show();
    QDir().mkpath("test-pictures");
    // The screenshot is written relative to the working directory, next to the other saved
    // pictures.
    dialog.grab().save("test-pictures/export-window-background-tab.png");
    EXPECT_EQ(QStringList({ "(none)", "MAX", "VIL", "SRI", "PPI" }), itemTexts(child<QComboBox>(dialog, "prod1Combo")));
    // The product labels are named after data types: "Z" for the first row and "V" for the third.
    EXPECT_EQ(ZEVADataSelectionDialog::zevaTypeToName("Z"), child<QLabel>(dialog, "prod1Label")->text());
    EXPECT_EQ(ZEVADataSelectionDialog::zevaTypeToName("V"), child<QLabel>(dialog, "prod3Label")->text());
}

TEST_F(ExportWindowBackgroundTest, CopyRunsWithoutBlockingAndRefreshesThePage)
{
    // The operator's own file holds a view-angle preset the background account lacks.
    double const position[3] = { 0, -250000, 220000 };
    double const direction[3] = { 0, 250000, -220000 };
    {
        // The directory of the operator's settings file may not exist yet in the sandbox. The
        // block scope closes the file before the window reads it.
        QFile own(QSettings().fileName());
        QDir().mkpath(QFileInfo(own).absolutePath());
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.write(ServiceSandbox::viewAnglePreset("Copied view", position, direction).toUtf8());
    }
    LogLines log;
    ZEVAExportWindowDialog dialog(nullptr, mainWindow.get());
    openBackgroundPage(dialog);
    QPushButton* copy = child<QPushButton>(dialog, "copyToBgButton");
    copy->click();
    // The click returns while cp runs; the button waits for it.
    EXPECT_TRUE(dialog.isCopyRunning());
    EXPECT_FALSE(copy->isEnabled());
    // Polls for up to 30000 ms until a copy-related history line appears.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !copyLines(log).isEmpty(); }, 30000));
    // Exactly one copy line, so the copy reported once and only its success.
    EXPECT_EQ(QStringList({ "Rendering settings copied successfully" }), copyLines(log));
    EXPECT_TRUE(copy->isEnabled());
    // After the copy the page is reloaded from the background file, which now holds the operator's
    // preset.
    EXPECT_TRUE(itemTexts(child<QComboBox>(dialog, "viewAngleCombo")).contains("Copied view"));

    // A background account whose settings directory is gone: the copy fails and says so.
    QDir(sandbox->settingsDir()).removeRecursively();
    // Cleared so the next wait sees only the line from the second copy.
    log.history.clear();
    copy->setEnabled(true);
    copy->click();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !copyLines(log).isEmpty(); }, 30000));
    // With the settings directory removed, the second copy reports failure instead of success.
    EXPECT_EQ(QStringList({ "Failed to copy settings!" }), copyLines(log));
}

// In the viewer's look, the longest Finnish quantity name still fits beside its combo in the
// fixed-size window.
TEST_F(ExportWindowBackgroundTest, FinnishQuantityNamesAreShownWhole)
{
    FinnishTranslator finnish;
    ASSERT_TRUE(finnish.isLoaded());
    finnish.install();
    // QApplication takes ownership of the style object.
    qApp->setStyle(new MorvaneStyle);
    DisplayMode look;
    look.switchToDayMode();
    ZEVAExportWindowDialog dialog(nullptr, mainWindow.get());
    openBackgroundPage(dialog);
    dialog.show();
    // Waits until the window is on screen, so the labels have their laid-out widths before they
    // are measured.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    for (char const* name : { "prod1Label", "prod2Label", "prod3Label", "prod4Label" }) {
        QLabel* label = child<QLabel>(dialog, name);
        // The label must be at least as wide as the advance of its full text in its own font, so
        // no part of the name is cut off.
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << label->text().toStdString();
    }
    // Clears the application-wide style sheet so later tests in the same process do not inherit
    // it.
    qApp->setStyleSheet(QString());
}
