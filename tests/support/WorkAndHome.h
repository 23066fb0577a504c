#pragma once

#include "library/CategoryItem.h"

class CategoryViewModel;
class TestStore;

// The library the keyboard tests walk: "Default", "Work" and "Home"; in each of Work and Home
// `perCategory` links "Work 0", "Work 1"... at "https://example.com/Work/0"..., created a
// minute apart; "Work" remembered as the selected category, so a screen shown over it opens
// on Work.
struct WorkAndHome
{
    CategoryItem work;
    CategoryItem home;

    // Adds the categories through the view model and writes the links in one transaction.
    static WorkAndHome write(TestStore &store, CategoryViewModel &categories, int perCategory);
};
