#ifndef DISPLAYMODE_H
#define DISPLAYMODE_H

#include <QIcon>
#include <QObject>
#include <QString>
#include <QVector>

class QAction;
class QPushButton;
class QToolButton;

// Makes the resources compiled into the viewer library ("zeva", "displayModes") reachable; a static
// library drops them otherwise. Safe to call more than once.
void initDisplayModeResources();

// The viewer's day and night looks: the application style sheet and the mode-dependent icons of every
// registered action, tool button and push button. Icons are chosen by name: an action's object name,
// a button's accessible description.
class DisplayMode : public QObject
{
public:
    explicit DisplayMode(QObject* parent = nullptr);

    void addIcons(QVector<QObject*>& objects);
    void getSingleIcon(QObject* object);

    // Takes the caller's night-mode flag: true selects day mode, false night mode; returns the new flag.
    bool toggleDisplayMode(bool nightMode);
    void switchToDayMode();
    void switchToNightMode();
    bool isCurrentModeNightMode() const;

    QString currentModeName() const { return _currentModeName; }
    QString dayStyleSheet() const { return _dayStyleSheet; }
    QString nightStyleSheet() const { return _nightStyleSheet; }
    QVector<QAction*> const& registeredActions() const { return _actions; }
    QVector<QToolButton*> const& registeredToolButtons() const { return _toolButtons; }
    QVector<QPushButton*> const& registeredPushButtons() const { return _pushButtons; }

    QIcon createIcon(QString const& name) const;

private:
    void loadStyleSheets();
    void addIconsToVectors(QObject* object);
    void addToActionIconArray(QAction* action);
    void addToToolButtonIconArray(QToolButton* button);
    void addToPushButtonIconArray(QPushButton* button);
    void selectMode(QString const& modeName);
    void updateIcons();

    QString _dayStyleSheet;
    QString _nightStyleSheet;
    QString _dayModeName;
    QString _nightModeName;
    QString _currentModeName;
    QVector<QAction*> _actions;
    QVector<QToolButton*> _toolButtons;
    QVector<QPushButton*> _pushButtons;
};

#endif
