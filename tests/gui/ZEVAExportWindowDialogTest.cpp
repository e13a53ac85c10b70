// The export window's snapshot page under Xvfb: proposed names, saved pictures (format, size,
// storm), failed saves, printing to PDF, stored options and the main view left as it was.
// Pictures go to test-pictures/.
#include "ZEVAExportWindowDialogTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>

#include <vtkRenderWindow.h>

#include <gtest/gtest.h>

using namespace ExportWindowTest;

namespace {

QByteArray headOf(QString const& path, int bytes)
{
    QFile file(path);
    // An unopenable file yields an empty array, so a missing file fails the comparison instead of
    // aborting.
    return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
}

// Share of pixels in the middle of a picture that differ from the background at the top centre: the storm.
double drawnMiddle(QImage const& image)
{
    // The reference colour is taken 2 px below the top centre, where the tests expect plain
    // background.
    QColor const background(image.pixel(image.width() / 2, 2));
    int all = 0;
    int other = 0;
    // Scans the middle half in each direction, a quarter of the picture: for 640x480 that is x
    // 160..479 and y 120..359, 76800 pixels.
    for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y)
        for (int x = image.width() / 4; x < image.width() * 3 / 4; ++x) {
            QColor const c(image.pixel(x, y));
            ++all;
            // A pixel counts as drawn when its summed RGB difference from the reference exceeds
            // 30; the bool comparison adds 0 or 1.
            other += std::abs(c.red() - background.red()) + std::abs(c.green() - background.green())
                    + std::abs(c.blue() - background.blue())
                > 30;
        }
    return double(other) / all;
}

void keepPicture(QImage const& image, QString const& name)
{
    QDir().mkpath("test-pictures");
    // The format is taken from the name's extension; the folder is relative to the working
    // directory.
    image.save("test-pictures/" + name);
}

}

class ExportWindowSnapshotTest : public ExportWindowSuite
{
};

TEST_F(ExportWindowSnapshotTest, ProposedNamesTakeTheNextFreeNumber)
{
    QTemporaryDir dir;
    struct Case
    {
        int existing;
        QString expected;
    };
    // The cases share one directory and build on one another. Numbers are padded to at least two
    // digits: with none taken the name is .01, with 1..5 taken it is .06, and with 1..99 taken it
    // is .100, three digits once past 99.
    for (Case const& c : { Case { 0, "B_Z.01.png" }, Case { 5, "B_Z.06.png" }, Case { 99, "B_Z.100.png" } }) {
        for (int i = 1; i <= c.existing; ++i) {
            // arg(i, 2, 10, '0') pads to "01".."99"; opening an existing name again with WriteOnly
            // just truncates it.
            QFile file(dir.filePath(QString("B_Z.%1.png").arg(i, 2, 10, QChar('0'))));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(dir.filePath(c.expected), ZEVAExportWindowDialog::nextFreeFileName(dir.path(), "B_Z", ".png"))
            << c.existing << " names taken";
    }
    // Another extension does not count.
    EXPECT_EQ(dir.filePath("B_Z.01.tiff"), ZEVAExportWindowDialog::nextFreeFileName(dir.path(), "B_Z", ".tiff"));
}

TEST_F(ExportWindowSnapshotTest, WithoutDataOnlyCancelWorksAndTheNameIsGeneric)
{
    ZEVAExportWindowDialog dialog(nullptr, mainWindow.get());
    // With no data shown, the first and third buttons are disabled and only the second (Cancel)
    // stays enabled.
    EXPECT_FALSE(dialog.findChild<QPushButton*>("pushButton1")->isEnabled());
    EXPECT_TRUE(dialog.findChild<QPushButton*>("pushButton2")->isEnabled());
    EXPECT_FALSE(dialog.findChild<QPushButton*>("pushButton3")->isEnabled());
    // With no data frame, the proposed name falls back to a generic stem, still numbered .01.
    EXPECT_EQ("zevavolumer_output.01.png", QFileInfo(dialog.getSaveFileName(".png")).fileName());
    EXPECT_EQ(QString("Export window"), dialog.windowTitle());
}

TEST_F(ExportWindowSnapshotTest, FirstPreviewShowsTheStormAtTheMainViewSize)
{
    showStorm();
    ZEVAExportWindowDialog dialog(nullptr, mainWindow.get());
    // Waits up to 60 s for the queued preview to produce a non-null picture.
    ASSERT_TRUE(waitForPreview(dialog));
    QImage const preview = dialog.getFullSizeImage().toImage();
    keepPicture(preview, "export-preview-first.png");
    // Without a chosen size, the first preview matches the main view, 640x480.
    EXPECT_EQ(MAIN_VIEW_SIZE, preview.size());
    // More than 15% of the middle region must differ from the background for the storm to count as
    // drawn.
    EXPECT_GT(drawnMiddle(preview), 0.15);
}

TEST_F(ExportWindowSnapshotTest, SavedPictureHasTheChosenFormatSizeAndStorm)
{
    showStorm();
    QTemporaryDir out;
    LogLines log;
    ZEVAExportWindowDialog dialog(nullptr, mainWindow.get());
    ASSERT_TRUE(waitForPreview(dialog));
    QComboBox* size = dialog.findChild<QComboBox*>("saveSizeCombo");
    QComboBox* format = dialog.findChild<QComboBox*>("saveFormatCombo");

    struct Case
    {
        QString size;
        QString format;
        QString name;
        QByteArray magic;
    };
    // A TIFF chosen with a ".png" name is still a TIFF.
    for (Case const& c : { Case { "1280x768", "TIFF", "storm.png", QByteArray("II*\0", 4) },
                           Case { "1024x768", "PNG", "storm2.png", QByteArray("\x89PNG", 4) },
                           Case { "1280x768", "JPEG", "storm3.jpg", QByteArray("\xff\xd8\xff", 3) } }) {
        // setCurrentText does not emit activated, which Qt only sends on user interaction, so the
        // signal is invoked directly to run the window's handler.
        size->setCurrentText(c.size);
        QMetaObject::invokeMethod(size, "activated", Q_ARG(int, size->currentIndex()));
        format->setCurrentText(c.format);
        QMetaObject::invokeMethod(format, "activated", Q_ARG(int, format->currentIndex()));
        QString proposed;
        // Replaces the file dialog: the lambda records the proposed name and returns its own path.
        // This seam is static and is reset in TearDown.
        ZEVAExportWindowDialog::setSaveFileChooser(
            [&](QWidget*, QString const&, QString const& name, QString const&) {
                proposed = name;
                return out.filePath(c.name);
            });
        ASSERT_TRUE(dialog.saveImage()) << c.name.toStdString();
        // Each proposal ends in .01 plus the extension of the chosen format; storm names already
        // in the folder do not affect the numbering.
        EXPECT_TRUE(QFileInfo(proposed).fileName().endsWith(".01" + ZEVAExportSettings::getOutputFileExtension(
                                                                       ZEVAExportSettings::getOutputFormatFromString(c.format))))
            << proposed.toStdString();
        // The file's first bytes must match the signature listed for the case's format, whatever
        // extension the name carries.
        EXPECT_EQ(c.magic, headOf(out.filePath(c.name), c.magic.size())) << c.name.toStdString();
        // After a save, the stored export path becomes the absolute directory of the chosen file.
        EXPECT_EQ(QDir(out.path()).absolutePath(), dialog.getExportSettings().getPath());
    }
    // One success line per saved file, three in all.
    EXPECT_EQ(3, log.history.count("Screen snapshot saved to file."));

    QImage const png(out.filePath("storm2.png"));
    // storm2.png is the PNG case, saved at 1024x768 as its size choice asked.
    ASSERT_EQ(QSize(1024, 768), png.size());
    EXPECT_GT(drawnMiddle(png), 0.15);
    keepPicture(png, "export-saved-1024x768.png");
    // The next proposal in the same directory is numbered after what is there: storm names do not count.
    EXPECT_TRUE(dialog.getSaveFileName(".png").endsWith("_Z.01.png"));
}

TEST_F(ExportWindowSnapshotTest, FailedSaveIsReportedAndKeepsTheWindowOpen)
{
    showStorm();
    QTemporaryDir out;
    // A directory that cannot be created, even by root: its parent is a plain file.
    QFile blocker(out.filePath("locked"));
    // A plain file, so a path beneath it can never be created as a directory.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    LogLines log;
    ZEVAExportWindowDialog dialog(nullptr, mainWindow.get());
    ASSERT_TRUE(waitForPreview(dialog));
    ZEVAExportWindowDialog::setSaveFileChooser(
        [&](QWidget*, QString const&, QString const&, QString const&) { return out.filePath("locked/storm.png"); });
    // The third button saves the picture on this page.
    dialog.findChild<QPushButton*>("pushButton3")->click();
    EXPECT_FALSE(QFileInfo::exists(out.filePath("locked/storm.png")));
    EXPECT_FALSE(log.history.contains("Screen snapshot saved to file."));
    EXPECT_TRUE(log.history.contains("Failed to save screen snapshot to file " + out.filePath("locked/storm.png")));
    // result() stays at its initial value 0, Rejected, because the failed save never accepted the
    // window.
    EXPECT_EQ(QDialog::Rejected, dialog.result());

    // A name outside Latin-1 is written under that very name.
    QString const unicodeName = out.filePath(QString::fromUtf8("myrsky_Ωμέγα_ж.png"));
    ZEVAExportWindowDialog::setSaveFileChooser(
        [&](QWidget*, QString const&, QString const&, QString const&) { return unicodeName; });
    // Saving directly shows the window still works after the failed attempt.
    EXPECT_TRUE(dialog.saveImage());
    EXPECT_TRUE(QFileInfo::exists(unicodeName));
}

// A shared picture folder: links planted under the chosen name and under the name of a fixed
// staging file lead elsewhere; the save replaces the one and never writes through either.
TEST_F(ExportWindowSnapshotTest, SaveIntoASharedFolderWritesThroughNoPlantedLink)
{
    showStorm();
    QTemporaryDir out;
    QTemporaryDir elsewhere;
    QString const victim = elsewhere.filePath("victim");
    ASSERT_TRUE(TestEnvironment::writeTextFile(victim, "precious"));
    QString const name = out.filePath("snap.tiff");
    // A link at the chosen name that points at the victim file.
    ASSERT_TRUE(QFile::link(victim, name));
    // A link at the staging name next to the chosen file, also pointing at the victim.
    ASSERT_TRUE(QFile::link(victim, out.filePath(".snap.tiff.partial")));
    ZEVAExportWindowDialog dialog(nullptr, mainWindow.get());
    ASSERT_TRUE(waitForPreview(dialog));
    QComboBox* format = dialog.findChild<QComboBox*>("saveFormatCombo");
    format->setCurrentText("TIFF");
    QMetaObject::invokeMethod(format, "activated", Q_ARG(int, format->currentIndex()));
    ZEVAExportWindowDialog::setSaveFileChooser(
        [&](QWidget*, QString const&, QString const&, QString const&) { return name; });

    ASSERT_TRUE(dialog.saveImage());
    // The victim's content is unchanged, so the save did not write through either link.
    EXPECT_EQ(TestEnvironment::readTextFile(victim), "precious");
    // The link at the chosen name has been replaced by a regular file holding the TIFF.
    EXPECT_FALSE(QFileInfo(name).isSymLink());
    EXPECT_EQ(QByteArray("II*\0", 4), headOf(name, 4));
    // The staging link still points at the victim, so the save neither wrote through it nor
    // replaced it.
    EXPECT_EQ(QFileInfo(out.filePath(".snap.tiff.partial")).symLinkTarget(), victim);
}

TEST_F(ExportWindowSnapshotTest, PrintToPdfGivesOneLandscapePageWithThePicture)
{
    showStorm();
    QTemporaryDir out;
    LogLines log;
    QString const pdf = out.filePath("print.pdf");
    ZEVAExportWindowDialog dialog(nullptr, mainWindow.get());
    ASSERT_TRUE(waitForPreview(dialog));
    // What is printed is the picture of the latest preview: one with the compass switched.
    QCheckBox* compass = dialog.findChild<QCheckBox*>("compassCheckBox");
    compass->toggle();
    // Waits until the box is enabled again; as the last test shows for the legend, toggling
    // disables the box while the preview it asked for is made.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return compass->isEnabled(); }, 60000));
    QString proposed;
    // Replaces the print dialog: the lambda records the proposed output name, redirects the
    // printer to a PDF file and returns true to accept.
    ZEVAExportWindowDialog::setPrintChooser([&](QPrinter& printer, QWidget*) {
        proposed = printer.outputFileName();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    // On this page the first button prints.
    dialog.findChild<QPushButton*>("pushButton1")->click();
    EXPECT_EQ(QDialog::Accepted, dialog.result());
    // The proposed PDF name is numbered like a picture, ending in _Z.01.pdf.
    EXPECT_TRUE(proposed.endsWith("_Z.01.pdf")) << proposed.toStdString();
    EXPECT_TRUE(log.history.contains("Printing snapshot to " + pdf));
    EXPECT_EQ(QDir(out.path()).absolutePath(), dialog.getExportSettings().getPath());

    QProcess info;
    // pdfinfo must be installed and on the PATH; its output is parsed for the page count and page
    // size.
    info.start("pdfinfo", { pdf });
    ASSERT_TRUE(info.waitForFinished(30000));
    QString const text = QString::fromLocal8Bit(info.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QRegExp("Pages:\\s+1\\n"))) << text.toStdString();
    QRegExp pageSize("Page size:\\s+([\\d.]+) x ([\\d.]+)");
    ASSERT_GE(pageSize.indexIn(text), 0) << text.toStdString();
    // A width greater than the height means the page is landscape.
    EXPECT_GT(pageSize.cap(1).toDouble(), pageSize.cap(2).toDouble());

    QProcess render;
    // At 40 dpi, -singlefile writes "page.png" without a page-number suffix.
    render.start("pdftoppm", { "-png", "-r", "40", "-singlefile", pdf, out.filePath("page") });
    ASSERT_TRUE(render.waitForFinished(30000));
    QImage const page(out.filePath("page.png"));
    ASSERT_FALSE(page.isNull());
    keepPicture(page, "export-printed-page.png");
    // The page is white around the picture, and the picture shows the storm.
    EXPECT_EQ(QColor(Qt::white), QColor(page.pixel(page.width() - 2, page.height() - 2)));
    EXPECT_GT(drawnMiddle(page), 0.15);
    // Counts light pixels (grey above 200) in the middle region. That region holds w*h/4 pixels,
    // so the w*h/16 threshold asks for a quarter of it to be light.
    int light = 0;
    for (int y = page.height() / 4; y < page.height() * 3 / 4; ++y)
        for (int x = page.width() / 4; x < page.width() * 3 / 4; ++x)
            light += qGray(page.pixel(x, y)) > 200;
    EXPECT_GT(light, page.width() * page.height() / 4 / 4) << "the picture's light background is on the page";
}

TEST_F(ExportWindowSnapshotTest, OptionsAreStoredOnCancelAndTheMainViewKeepsItsStandingState)
{
    showStorm();
    // The render window's size, and the visualization shown, are recorded before the window opens,
    // to show later that neither changed.
    vtkRenderWindow* window = view->renderer->getRenderWindow();
    int const widthBefore = window->GetSize()[0];
    int const heightBefore = window->GetSize()[1];
    ZEVAVisualizationPipelineItem::Ptr const itemBefore = view->renderer->getCurrentVisualization();
    {
        ZEVAExportWindowDialog dialog(nullptr, mainWindow.get());
        ASSERT_TRUE(waitForPreview(dialog));
        QComboBox* size = dialog.findChild<QComboBox*>("saveSizeCombo");
        size->setCurrentText("1600x1200");
        QMetaObject::invokeMethod(size, "activated", Q_ARG(int, size->currentIndex()));
        dialog.findChild<QCheckBox*>("legendCheckBox")->setChecked(true);
        dialog.findChild<QCheckBox*>("colorBarCheckBox")->setChecked(true);
        // Waits up to 60 s until a preview at the new width exists.
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return dialog.getFullSizeImage().width() == 1600; }, 60000));
        EXPECT_EQ(1200, dialog.getFullSizeImage().height());
        // The size combo is enabled again once the previews asked for by these changes are done.
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return size->isEnabled(); }, 60000));
        keepPicture(dialog.getFullSizeImage().toImage(), "export-preview-legend-colorbar.png");
        dialog.show();
        keepPicture(dialog.grab().toImage(), "export-window-snapshot-tab.png");
        // Cancel; the options are still stored, as the checks after the block show.
        dialog.findChild<QPushButton*>("pushButton2")->click();
        EXPECT_EQ(QDialog::Rejected, dialog.result());
        // The on-screen view was never touched while the window was open.
        EXPECT_EQ(widthBefore, window->GetSize()[0]);
        EXPECT_EQ(heightBefore, window->GetSize()[1]);
        // The main window is never switched to off-screen rendering.
        EXPECT_FALSE(window->GetOffScreenRendering());
    }
    ZEVAExportSettings stored;
    // Reloads the options from storage, proving they were written when the window was cancelled.
    stored.load();
    EXPECT_TRUE(stored.hasLegend());
    EXPECT_TRUE(stored.hasColorBar());
    EXPECT_EQ(1600, stored.getWidth());
    EXPECT_EQ(1200, stored.getHeight());
    // The main view is left showing the compass and neither legend nor colour bar.
    EXPECT_TRUE(view->renderer->isCompassShown());
    EXPECT_FALSE(view->renderer->isLegendShown());
    EXPECT_FALSE(view->renderer->isColorScaleShown());
    // The same visualization object is current again after the window closes.
    EXPECT_EQ(itemBefore, view->renderer->getCurrentVisualization());

    // The next window shows the stored size and a picture of it.
    ZEVAExportWindowDialog again(nullptr, mainWindow.get());
    // The new window shows the stored size.
    EXPECT_EQ(QString("1600x1200"), again.findChild<QComboBox*>("saveSizeCombo")->currentText());
}

TEST_F(ExportWindowSnapshotTest, FormatChoiceAsksForNoPreviewButLegendDoes)
{
    showStorm();
    ZEVAExportWindowDialog dialog(nullptr, mainWindow.get());
    ASSERT_TRUE(waitForPreview(dialog));
    int previews = 0;
    // Connected only after the first preview, so only previews asked for by later changes are
    // counted.
    QObject::connect(&dialog, &ZEVAExportWindowDialog::newPreview, [&] { ++previews; });
    QComboBox* format = dialog.findChild<QComboBox*>("saveFormatCombo");
    format->setCurrentText("PNG");
    QMetaObject::invokeMethod(format, "activated", Q_ARG(int, format->currentIndex()));
    // Changing the format updates the settings but asks for no preview.
    EXPECT_EQ(0, previews);
    EXPECT_EQ(ZEVAExportSettings::PNG, dialog.getExportSettings().getOutputFormat());
    QCheckBox* legend = dialog.findChild<QCheckBox*>("legendCheckBox");
    legend->toggle();
    // The count is checked with no wait, so the legend toggle emits newPreview at once.
    EXPECT_EQ(1, previews);
    // The legend box stays disabled while its preview is made.
    EXPECT_FALSE(legend->isEnabled());
}
