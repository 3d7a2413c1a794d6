#pragma once

// The tool-bar pictures of the HTML editor, drawn by the program itself so that
// every button has one on any desktop theme (the standard icons of the styles
// have no bold letter or list).

#include <QIcon>

namespace core::htmleditor {

enum class EditorIcon {
    ClearAll,
    Import,
    Copy,
    Cut,
    Paste,
    Bold,
    Italic,
    Underline,
    NumberedList,
    BulletedList,
    AlignLeft,
    AlignCenter,
    AlignRight,
    Picture,
    PictureProperties,
    LinkGoods,
    LinkGoodsDescription,
    LinkSection,
    Link,
    Outdent,
    Indent,
    SetStyle,
    UnsetStyle,
};

QIcon editorIcon(EditorIcon icon);

} // namespace core::htmleditor
