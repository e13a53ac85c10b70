#ifndef FINNISHTRANSLATOR_H
#define FINNISHTRANSLATOR_H

#include <QCoreApplication>
#include <QTranslator>

// The programs' own Finnish translation from the resource file "translations", installed on demand
// and removed at the latest when it goes.
class FinnishTranslator : public QTranslator
{
public:
    FinnishTranslator() { _loaded = load(this); }
    ~FinnishTranslator() override { uninstall(); }

    bool isLoaded() const { return _loaded; }
    void install() { QCoreApplication::installTranslator(this); }
    void uninstall() { QCoreApplication::removeTranslator(this); }

private:
    // A member of a global class: the registration function of the resource is declared globally.
    static bool load(QTranslator* translator);

    bool _loaded;
};

inline bool FinnishTranslator::load(QTranslator* translator)
{
    Q_INIT_RESOURCE(translations);
    return translator->load("zeva3d_fi", ":/translations");
}

#endif
