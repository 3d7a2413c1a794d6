#pragma once

// A test's helper: not a window of the program.
class ThingRows
{
public:
    QWidget *picked = nullptr;
};
