/*
 * Keeps the parts of the main-window binder that are the same for every program: hook names for
 * messages, the three lent services and the default kept-window registry. Each service lives in a
 * slot whose shared target exists from construction. A callable handed out by goodsPicker(),
 * pictureEditor() or paymentMethodsOpener() therefore reaches a service that is set later in the
 * binding. Asking for a service marks it needed, and finishBinding throws for the first needed
 * slot that is still empty.
 */
#include "core/widgets/MainWindowBinder.h"

#include "platform/ui/KeptWindow.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace core {

QString mainHookName(MainHook hook)
{
    switch (hook) {
    case MainHook::ClearSectionText:
        return u"ClearSectionText"_s;
    case MainHook::ServerSetup:
        return u"ServerSetup"_s;
    case MainHook::ServerDBMakeBackup:
        return u"ServerDBMakeBackup"_s;
    case MainHook::DBMakeBackup:
        return u"DBMakeBackup"_s;
    case MainHook::ReminderCheck:
        return u"ReminderCheck"_s;
    case MainHook::VersionCheck:
        return u"VersionCheck"_s;
    case MainHook::LoadSectionOptions:
        return u"LoadSectionOptions"_s;
    case MainHook::InitTree:
        return u"InitTree"_s;
    case MainHook::ReloadSectionTree:
        return u"ReloadSectionTree"_s;
    case MainHook::SaveOpenPage:
        return u"SaveOpenPage"_s;
    case MainHook::ReloadOpenPage:
        return u"ReloadOpenPage"_s;
    case MainHook::ReleaseShop:
        return u"ReleaseShop"_s;
    }
    // This is reached only for a value outside the listed enumerators, such as an int cast to
    // MainHook; the name is then its number.
    return QString::number(int(hook));
}

// A service lives in a slot that exists from the binder's start, so the
// callable handed to a window before the service is set reaches it later.
template <class Service> struct ServiceSlot
{
    explicit ServiceSlot(QString name) : name(std::move(name)) {}

    void set(Service service)
    {
        if (!service)
            throw BindError(QString(u"empty service "_s + name).toStdString());
        // A slot starts with an empty function made by make_shared, so a non-empty target means
        // set was already called.
        if (*target)
            throw BindError(QString(u"service set twice: "_s + name).toStdString());
        *target = std::move(service);
    }

    QString name;
    // The handed-out lambdas copy this shared pointer, so they keep the target alive and see a
    // later set.
    std::shared_ptr<Service> target = std::make_shared<Service>();
    bool needed = false;
};

struct MainWindowBinder::Services
{
    ServiceSlot<GoodsPicker> goodsPicker{u"GoodsPicker"_s};
    ServiceSlot<PictureEditor> pictureEditor{u"PictureEditor"_s};
    ServiceSlot<PaymentMethodsOpener> paymentMethods{u"PaymentMethodsOpener"_s};
    // The default kept windows: a child of the owner window, or the binder's
    // own when it has none.
    QPointer<platform::KeptWindows> kept;
    std::unique_ptr<platform::KeptWindows> ownKept;
};

MainWindowBinder::MainWindowBinder() : m_services(std::make_unique<Services>()) {}

MainWindowBinder::~MainWindowBinder() = default;

platform::KeptWindows &MainWindowBinder::keptWindows()
{
    if (!m_services->kept) {
        if (QWidget *owner = ownerWindow()) {
            // Parented to the owner, the registry is deleted by Qt together with that window.
            m_services->kept = new platform::KeptWindows(owner);
        } else {
            // With no owner window, the binder itself owns the registry through ownKept.
            m_services->ownKept = std::make_unique<platform::KeptWindows>(nullptr);
            m_services->kept = m_services->ownKept.get();
        }
    }
    return *m_services->kept;
}

void MainWindowBinder::setGoodsPicker(GoodsPicker picker)
{
    m_services->goodsPicker.set(std::move(picker));
}

void MainWindowBinder::setPictureEditor(PictureEditor editor)
{
    m_services->pictureEditor.set(std::move(editor));
}

void MainWindowBinder::setPaymentMethodsOpener(PaymentMethodsOpener open)
{
    m_services->paymentMethods.set(std::move(open));
}

GoodsPicker MainWindowBinder::goodsPicker()
{
    m_services->goodsPicker.needed = true;
    return [target = m_services->goodsPicker.target](QWidget *owner) -> qint64 {
        // A service still unset when the callable runs yields 0, as if the user cancelled.
        return *target ? (*target)(owner) : 0;
    };
}

PictureEditor MainWindowBinder::pictureEditor()
{
    m_services->pictureEditor.needed = true;
    return [target = m_services->pictureEditor.target](QWidget *owner, const QString &table, int id,
                                                       const QString &code) {
        // An unset editor reports that no picture was written.
        return *target ? (*target)(owner, table, id, code) : false;
    };
}

PaymentMethodsOpener MainWindowBinder::paymentMethodsOpener()
{
    m_services->paymentMethods.needed = true;
    return [target = m_services->paymentMethods.target](QWidget *owner) {
        if (*target)
            (*target)(owner);
    };
}

void MainWindowBinder::finishBinding() const
{
    // The generic lambda accepts all three slot types. The checks run in the order below, so the
    // first missing service in that order is named.
    const auto check = [](const auto &slot) {
        if (slot.needed && !*slot.target)
            throw BindError(
                QString(u"a bound window needs the service "_s + slot.name + u", which no subsystem set"_s)
                    .toStdString());
    };
    check(m_services->goodsPicker);
    check(m_services->pictureEditor);
    check(m_services->paymentMethods);
}

} // namespace core
