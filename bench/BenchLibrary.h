#pragma once

// A store of 10,000 or 100,000 sample links spread over ten categories, and the shared objects
// the screens are built over, with the links and the categories read.

#include "SampleLibrary.h"
#include "TestStore.h"
#include "interface/Environment.h"
#include "interface/ToastCenter.h"
#include "library/CategoryViewModel.h"
#include "library/LinkViewModel.h"
#include "platform/QRViewModel.h"
#include "platform/ScreenCapture.h"

#include <memory>

// The screens' scan button is never pressed in the benchmarks.
class NoCapture : public ScreenCapture
{
public:
    bool captureRegion() override { return false; }
};

class BenchLibrary
{
public:
    // One library per size, made on first use. Each is a static of its own: it must go before
    // the process-wide objects that its construction brings up (the notification centre).
    static BenchLibrary &withLinks(int count)
    {
        if (count == 10'000) {
            static BenchLibrary small(count);
            return small;
        }
        Q_ASSERT(count == 100'000);
        static BenchLibrary large(count);
        return large;
    }

    Environment environment() { return Environment{links.get(), categories.get(), &qr, &toasts}; }

    TestStore store;
    CapturedOutput printed;
    std::unique_ptr<LinkViewModel> links;
    std::unique_ptr<CategoryViewModel> categories;
    ToastCenter toasts;
    NoCapture capture;
    QRViewModel qr{&capture};

private:
    static constexpr int categoryCount = 10;

    explicit BenchLibrary(int count)
    {
        SampleLibrary::write(store.queue(), count, categoryCount);
        links = std::make_unique<LinkViewModel>(store.queue());
        categories = std::make_unique<CategoryViewModel>(store.queue(), store.settings());
        links->fetchLinks();
        categories->fetchCategories();
    }
};
