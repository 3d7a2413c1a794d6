// The services the binder lends between subsystems: a window bound with a need
// reaches the service set later in the binding, and a need no subsystem meets
// ends the start, naming the service.
#include "core/widgets/MainWindowBinder.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A main window reduced to the binder: the services are the binder's own.
class TestBinder : public core::MainWindowBinder
{
public:
    void bind(QStringView, std::function<void()>) override {}
    void setSectionArea(const core::SectionAreaWidgets &) override {}
    void setHook(core::MainHook, std::function<void()>) override {}
    QWidget *ownerWindow() override { return nullptr; }
    const core::OpenShop &openShop() const override { return shop; }

    core::OpenShop shop;
};

// The text of the BindError that finishBinding() throws; empty when it throws none.
std::string finishError(const core::MainWindowBinder &binder)
{
    try {
        binder.finishBinding();
    } catch (const core::BindError &error) {
        return error.what();
    }
    return {};
}

TEST(MainWindowBinder, AServiceABoundWindowNeedsAndNoSubsystemSetEndsTheStartNamingIt)
{
    const struct
    {
        const char *service;
        std::function<void(core::MainWindowBinder &)> need;
    } cases[] = {
        {"GoodsPicker", [](core::MainWindowBinder &b) { (void)b.goodsPicker(); }},
        {"PictureEditor", [](core::MainWindowBinder &b) { (void)b.pictureEditor(); }},
        {"PaymentMethodsOpener", [](core::MainWindowBinder &b) { (void)b.paymentMethodsOpener(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.service);
        TestBinder binder;
        c.need(binder);
        const std::string error = finishError(binder);
        EXPECT_NE(error.find(c.service), std::string::npos) << error;
    }
    // Nothing needed, nothing missing.
    TestBinder idle;
    EXPECT_EQ(finishError(idle), "");
}

TEST(MainWindowBinder, AWindowBoundBeforeTheServiceWasSetReachesIt)
{
    TestBinder binder;
    QWidget owner;
    // The window is bound first: it keeps the callable it was given.
    const core::GoodsPicker pick = binder.goodsPicker();
    const core::PictureEditor edit = binder.pictureEditor();
    const core::PaymentMethodsOpener payments = binder.paymentMethodsOpener();
    QWidget *askedBy = nullptr;
    binder.setGoodsPicker([&askedBy](QWidget *o) {
        askedBy = o;
        return qint64(42);
    });
    QString edited;
    binder.setPictureEditor([&edited](QWidget *, const QString &table, int id, const QString &code) {
        edited = u"%1 %2 %3"_s.arg(table).arg(id).arg(code);
        return true;
    });
    QWidget *paymentsOwner = nullptr;
    binder.setPaymentMethodsOpener([&paymentsOwner](QWidget *o) { paymentsOwner = o; });
    EXPECT_EQ(finishError(binder), "");
    payments(&owner);
    EXPECT_EQ(paymentsOwner, &owner);
    EXPECT_EQ(pick(&owner), 42);
    EXPECT_EQ(askedBy, &owner);
    EXPECT_TRUE(edit(&owner, u"store"_s, 0, u"store_default"_s));
    EXPECT_EQ(edited, u"store 0 store_default"_s);
}

TEST(MainWindowBinder, AServiceSetTwiceOrEmptyIsRefused)
{
    TestBinder binder;
    EXPECT_THROW(binder.setGoodsPicker({}), core::BindError);
    binder.setGoodsPicker([](QWidget *) { return qint64(1); });
    EXPECT_THROW(binder.setGoodsPicker([](QWidget *) { return qint64(2); }), core::BindError);
    EXPECT_EQ(binder.goodsPicker()(nullptr), 1) << "the first service stays";
}

} // namespace
