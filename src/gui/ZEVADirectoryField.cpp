/*
 * Checks and chooses directory paths for line edits through static functions. The chooser is one
 * static function shared by every field, and setChooser can replace it.
 */
#include "ZEVADirectoryField.h"

#include "ZEVALog.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

namespace {

int const STATUS_SECONDS = 2;
char const* const INVALID_TEXT_STYLE = "QLineEdit { color: red; }";

}

ZEVADirectoryField::Chooser ZEVADirectoryField::_chooser;

bool ZEVADirectoryField::checkDirectory(QLineEdit* field)
{
    QString const text = field->text();
    // An empty text fails. Success also clears a red style left by an earlier failure.
    if (!text.isEmpty() && QFileInfo(text).isDir()) {
        field->setStyleSheet(QString());
        return true;
    }
    field->setStyleSheet(INVALID_TEXT_STYLE);
    field->setFocus();
    // The message is translated under the export window's context and shown for STATUS_SECONDS.
    ZEVALog::Instance()->logStatus(
        QCoreApplication::translate("ZEVAExportWindowDialog", "Invalid directory: %1").arg(text), STATUS_SECONDS);
    return false;
}

void ZEVADirectoryField::selectNewDirectory(QWidget* parent, QLineEdit* field, QString const& caption)
{
    // An empty function object tests false, so the toolkit dialog is used until setChooser
    // installs a callable.
    QString const chosen =
        _chooser ? _chooser(parent, caption, field->text()) : chooseWithDialog(parent, caption, field->text());
    if (!chosen.isEmpty())
        field->setText(chosen);
    // Runs even after a cancel, so an invalid text already in the field is marked as well.
    checkDirectory(field);
}

void ZEVADirectoryField::setChooser(Chooser const& chooser)
{
    _chooser = chooser;
}

QString ZEVADirectoryField::chooseWithDialog(QWidget* parent, QString const& caption, QString const& start)
{
    return QFileDialog::getExistingDirectory(parent, caption, start,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
}
