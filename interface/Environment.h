#pragma once

class LinkViewModel;
class CategoryViewModel;
class QRViewModel;
class ToastCenter;

// The shared objects every screen is built with. The application owns them; screens keep only
// these pointers and create none of their own.
struct Environment
{
    LinkViewModel *linkViewModel = nullptr;
    CategoryViewModel *categoryViewModel = nullptr;
    QRViewModel *qrViewModel = nullptr;
    ToastCenter *toastCenter = nullptr;
};
