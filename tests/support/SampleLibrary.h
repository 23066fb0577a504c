#pragma once

class DatabaseQueue;

// Libraries of a given size for benchmarks.
class SampleLibrary
{
public:
    // Writes, in one transaction, categoryCount categories "Category 0", "Category 1"... and
    // linkCount links spread over them one after another: "Saved link number i" at
    // "https://www.example.com/articles/i/read", created five minutes apart from a year ago on.
    static void write(DatabaseQueue *queue, int linkCount, int categoryCount);
};
