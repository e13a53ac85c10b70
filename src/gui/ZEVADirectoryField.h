#ifndef ZEVADIRECTORYFIELD_H
#define ZEVADIRECTORYFIELD_H

#include <QString>

#include <functional>

class QLineEdit;
class QWidget;

// Check and chooser of a line edit that names a directory, shared by the windows with such fields.
class ZEVADirectoryField
{
public:
    // Chooses a directory: parent, caption, start directory; returns the choice, empty when cancelled.
    typedef std::function<QString(QWidget*, QString const&, QString const&)> Chooser;

    // True when the text is not empty and names an existing directory; the text is then shown in the
    // normal colour, otherwise red, with the keyboard focus and the status message "Invalid directory: %1".
    static bool checkDirectory(QLineEdit* field);
    // Lets the operator choose a directory starting at the field's text, puts a choice into the
    // field, then checks the field.
    static void selectNewDirectory(QWidget* parent, QLineEdit* field, QString const& caption);

    // Replaces the toolkit's directory dialog, so tests run without a modal window; an empty
    // function restores the dialog.
    static void setChooser(Chooser const& chooser);

private:
    static QString chooseWithDialog(QWidget* parent, QString const& caption, QString const& start);

    static Chooser _chooser;
};

#endif
