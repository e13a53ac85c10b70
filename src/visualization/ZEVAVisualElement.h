#ifndef ZEVAVISUALELEMENT_H
#define ZEVAVISUALELEMENT_H

#include "ZEVALayerElement.h"
#include "ZEVALayerParameters.h"
#include "ZEVALog.h"

#include <QString>
#include <QVector>

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include <vtkSmartPointer.h>

#include <atomic>

class ZEVAVisualGroup;
class vtkAlgorithm;
class vtkCallbackCommand;
class vtkDataSet;
class vtkProp;

// The visual element of one display layer: turns the layer's parameter record into the VTK prop the
// scene shows. One subclass per layer type code; makeElement() picks it.
//
// Threads: while the pipeline item that owns the element is with the visualization's worker, only
// the worker touches the element and its VTK objects; otherwise only the owner's thread does.
//
// Every subclass follows one update rule (acceptParameters() carries it out):
//  - a missing or foreign record: "<Class>::update(): layer parameters not set." and invalidate();
//  - a stored record that reports no change against the new one: "<Class>::update(): No need to
//    update." and nothing else;
//  - otherwise "<Class>::update(): Re-creating changed visualization.." (or "Creating new
//    visualization." with two blanks when nothing was stored), then store and build.
// Long builds look at the abort flag between their steps (and may hand it to their VTK filters
// through an AbortWatch); when it is set the update ends early and logs "<Class>::update(): ABORTED!".
class ZEVAVisualElement : public ZEVALayerElement, private boost::noncopyable
{
public:
    typedef boost::shared_ptr<ZEVAVisualElement> Ptr;
    typedef boost::shared_ptr<ZEVAVisualElement const> CPtr;
    // The worker's abort request, written by the owner's thread while the worker reads it.
    typedef std::atomic<bool> AbortFlag;

    ZEVAVisualElement(ZEVAVisualGroup* parent, int type);
    virtual ~ZEVAVisualElement();

    // The finished prop; empty while the element has built nothing.
    virtual vtkSmartPointer<vtkProp> getProp() const;
    // params: the display layer's record; create: the layer's visible flag; abort: the worker's flag.
    virtual void update(ZEVALayerParameters::CPtr params, bool create, AbortFlag const& abort) = 0;
    void invalidate() override;
    // True while getProp() is empty.
    bool isEmpty() const override;
    // The data set the element built its prop from, for probing values (the 3D product element's
    // processed samples); empty for the other elements and while nothing is built.
    virtual vtkSmartPointer<vtkDataSet> getVTKDataSet() const;

    // A new element of the class for the layer type code; null (with a warning) for a code that
    // has no element class.
    static Ptr makeElement(ZEVAVisualGroup* parent, int type);

    ZEVAVisualGroup* getParent() const { return _parent; }
    int getType() const { return _type; }

    // Makes the VTK algorithms it watches stop at their next progress report once the abort flag is
    // set. It detaches from them when it goes, so no algorithm refers to the flag after the build.
    class AbortWatch : private boost::noncopyable
    {
    public:
        explicit AbortWatch(AbortFlag const& abort);
        ~AbortWatch();
        void watch(vtkAlgorithm* algorithm);

    private:
        struct Observation
        {
            vtkSmartPointer<vtkAlgorithm> algorithm;
            unsigned long tag;
        };
        vtkSmartPointer<vtkCallbackCommand> _command;
        QVector<Observation> _observations;
    };

protected:
    static QString const CREATING_TEXT;

    // The update rule: the record to store and build from, or null when there is nothing to build
    // (the element then has invalidated itself or keeps what it has). className prefixes the lines.
    template <class Params>
    boost::shared_ptr<Params const> acceptParameters(QString const& className, ZEVALayerParameters::CPtr const& params,
                                                     boost::shared_ptr<Params const> const& stored,
                                                     QString const& creatingText = CREATING_TEXT);

    // "<className>::update(): ABORTED!" when the flag is set; true then.
    static bool reportAbort(QString const& className, AbortFlag const& abort);

private:
    ZEVAVisualGroup* _parent;
    int _type;
};

template <class Params>
boost::shared_ptr<Params const> ZEVAVisualElement::acceptParameters(QString const& className,
                                                                    ZEVALayerParameters::CPtr const& params,
                                                                    boost::shared_ptr<Params const> const& stored,
                                                                    QString const& creatingText)
{
    ZEVALog* log = ZEVALog::Instance();
    boost::shared_ptr<Params const> fresh = boost::dynamic_pointer_cast<Params const>(params);
    if (!fresh) {
        log->logDebug(className + "::update(): layer parameters not set.");
        invalidate();
        return fresh;
    }
    if (!stored) {
        log->logDebug(className + creatingText);
        return fresh;
    }
    if (!stored->hasChanged(*fresh)) {
        log->logDebug(className + "::update(): No need to update.");
        return boost::shared_ptr<Params const>();
    }
    log->logDebug(className + "::update(): Re-creating changed visualization..");
    return fresh;
}

#endif
