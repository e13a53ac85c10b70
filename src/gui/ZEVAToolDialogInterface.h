#ifndef ZEVATOOLDIALOGINTERFACE_H
#define ZEVATOOLDIALOGINTERFACE_H

// A tool window that lives as long as the main window.
class ZEVAToolDialogInterface
{
public:
    virtual ~ZEVAToolDialogInterface() {}

    // Shows the window at its stored position, raised and active.
    virtual void showDialog() = 0;
    // Stores the window's position and hides it.
    virtual void hideDialog() = 0;
    virtual bool dialogVisible() const = 0;
    // Refreshes the window from the main window's current data.
    virtual void updateValues() = 0;
};

#endif
