#ifndef ZEVACAMERAINTERACTOROBSERVER_H
#define ZEVACAMERAINTERACTOROBSERVER_H

class ZEVACameraInteractor;

// Listener of a camera navigator: told on the GUI thread when the camera moved or went home.
class ZEVACameraInteractorObserver
{
public:
    virtual ~ZEVACameraInteractorObserver() = default;

    virtual void cameraMoved(ZEVACameraInteractor* interactor) = 0;
    virtual void cameraReset(ZEVACameraInteractor* interactor) = 0;
};

#endif
