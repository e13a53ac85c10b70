/*
 * Switches the application between a day and a night look. The constructor loads both style sheets
 * from resources. Objects are registered in three lists, either by addIcons, which walks an object
 * tree, or by getSingleIcon, which also gives the object its icon at once. Each mode switch stores
 * the mode name, sets the matching style sheet on the application and rebuilds every registered
 * object's icon from resource files named after that mode.
 */
#include "DisplayMode.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QPushButton>
#include <QToolButton>

void initDisplayModeResources()
{
    Q_INIT_RESOURCE(zeva);
    Q_INIT_RESOURCE(displayModes);
}

namespace {

// Yields an empty string when the resource cannot be opened, so a missing sheet leaves the
// application without a style sheet in that mode; the bytes are read as Latin-1.
QString readResourceText(QString const& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString const text = QString::fromLatin1(file.readAll());
    file.close();
    return text;
}

// Removing before appending keeps each object in the list once, however often it is registered; a
// repeated registration moves it to the end.
template <typename T>
void moveToEnd(QVector<T*>& registry, T* object)
{
    registry.removeAll(object);
    registry.append(object);
}

// Asks the mode for an icon by each object's name and sets it, walking the list from its end.
template <typename T, typename NameOf>
void renewIcons(QVector<T*> const& registry, DisplayMode const& mode, NameOf nameOf)
{
    for (int i = registry.size() - 1; i >= 0; --i)
        registry[i]->setIcon(mode.createIcon(nameOf(registry[i])));
}

QString iconNameOfButton(QWidget const* button)
{
    return button->accessibleDescription();
}

}

// No mode is current after construction, so isCurrentModeNightMode is false until the first
// switch.
DisplayMode::DisplayMode(QObject* parent)
    : QObject(parent)
    , _dayModeName("day")
    , _nightModeName("night")
{
    // The resources must be registered before the style sheets are read from them.
    initDisplayModeResources();
    loadStyleSheets();
}

void DisplayMode::loadStyleSheets()
{
    _dayStyleSheet = readResourceText(":/day_mode.qss");
    _nightStyleSheet = readResourceText(":/night_mode.qss");
}

// Only registers objects; their icons are set by the next mode switch.
void DisplayMode::addIcons(QVector<QObject*>& objects)
{
    for (int i = objects.size() - 1; i >= 0; --i)
        addIconsToVectors(objects[i]);
}

void DisplayMode::addIconsToVectors(QObject* object)
{
    QMainWindow* const mainWindow = qobject_cast<QMainWindow*>(object);
    // Actions and buttons are registered but not descended into. For a main window, every other
    // child leads only to the central widget, once per such child, and moveToEnd removes the
    // repeats. For any other object, each remaining child is walked recursively.
    for (QObject* child : object->children()) {
        if (QAction* action = qobject_cast<QAction*>(child))
            addToActionIconArray(action);
        else if (QToolButton* toolButton = qobject_cast<QToolButton*>(child))
            addToToolButtonIconArray(toolButton);
        else if (QPushButton* pushButton = qobject_cast<QPushButton*>(child))
            addToPushButtonIconArray(pushButton);
        else if (mainWindow) {
            if (mainWindow->centralWidget())
                addIconsToVectors(mainWindow->centralWidget());
        } else
            addIconsToVectors(child);
    }
}

void DisplayMode::addToActionIconArray(QAction* action)
{
    moveToEnd(_actions, action);
}

void DisplayMode::addToToolButtonIconArray(QToolButton* button)
{
    moveToEnd(_toolButtons, button);
}

void DisplayMode::addToPushButtonIconArray(QPushButton* button)
{
    moveToEnd(_pushButtons, button);
}

// Objects of any other type are ignored.
void DisplayMode::getSingleIcon(QObject* object)
{
    if (QAction* action = qobject_cast<QAction*>(object)) {
        addToActionIconArray(action);
        action->setIcon(createIcon(action->objectName()));
    } else if (QToolButton* toolButton = qobject_cast<QToolButton*>(object)) {
        addToToolButtonIconArray(toolButton);
        toolButton->setIcon(createIcon(iconNameOfButton(toolButton)));
    } else if (QPushButton* pushButton = qobject_cast<QPushButton*>(object)) {
        addToPushButtonIconArray(pushButton);
        pushButton->setIcon(createIcon(iconNameOfButton(pushButton)));
    }
}

bool DisplayMode::toggleDisplayMode(bool nightMode)
{
    if (nightMode) {
        switchToDayMode();
        return false;
    }
    switchToNightMode();
    return true;
}

void DisplayMode::switchToDayMode()
{
    selectMode(_dayModeName);
}

void DisplayMode::switchToNightMode()
{
    selectMode(_nightModeName);
}

bool DisplayMode::isCurrentModeNightMode() const
{
    return _currentModeName == _nightModeName;
}

void DisplayMode::selectMode(QString const& modeName)
{
    _currentModeName = modeName;
    // Any mode name other than the night name selects the day sheet.
    qApp->setStyleSheet(modeName == _nightModeName ? _nightStyleSheet : _dayStyleSheet);
    updateIcons();
}

void DisplayMode::updateIcons()
{
    renewIcons(_actions, *this, [](QAction const* action) { return action->objectName(); });
    renewIcons(_toolButtons, *this, iconNameOfButton);
    renewIcons(_pushButtons, *this, iconNameOfButton);
}

// For the name "zoom" in night mode, the files are ":/icons/zoom_night.png",
// ":/icons/zoom_disabled_night.png" and ":/icons/zoom_selected_night.png". Absent files are
// skipped, so with none present the icon is empty. The normal image is added for the on state, and
// the disabled image for the disabled mode as well as for the normal mode's off state.
QIcon DisplayMode::createIcon(QString const& name) const
{
    QString const prefix = ":/icons/" + name;
    QString const normalFile = prefix + "_" + _currentModeName + ".png";
    QString const disabledFile = prefix + "_disabled_" + _currentModeName + ".png";
    QString const selectedFile = prefix + "_selected_" + _currentModeName + ".png";

    QIcon icon;
    if (QFile::exists(normalFile))
        icon.addFile(normalFile, QSize(), QIcon::Normal, QIcon::On);
    if (QFile::exists(disabledFile))
        icon.addFile(disabledFile, QSize(), QIcon::Disabled, QIcon::On);
    if (QFile::exists(selectedFile))
        icon.addFile(selectedFile, QSize(), QIcon::Selected, QIcon::On);
    if (QFile::exists(disabledFile))
        icon.addFile(disabledFile, QSize(), QIcon::Normal, QIcon::Off);
    return icon;
}
