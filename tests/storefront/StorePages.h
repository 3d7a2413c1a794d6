#pragma once

// The storefront's own pages of what was published, as "URL-адрес товара" and
// "URL-адрес раздела" open them in the browser: a goods page ("goods.php?id=N"
// or "goods_<pseudo-code>.htm") with the published name, price and picture, a
// section page ("dir.php?id=N" or "dir_<pseudo-code>.htm") with the section's
// name, its subsections and its goods, and the published pictures under
// "files/". Plain Russian pages in Windows-1251, as the storefront answers.
// Every name a request gives is looked up in the store or checked as a bare
// file name of its site folder: no request reaches a file outside it.

#include <httplib.h>

#include <string>

namespace standin {

class Store;

enum class PageAnswer {
    Served,  // the page, the picture, or the store's own "not found" page
    NotMine, // no page of the store: the path is someone else's to answer
};

// `path` is the request's path (the shop may live in a sub-folder). Without
// `answerMissing`, goods and sections the store does not hold are NotMine
// (tests script their own pages for them); with it, they get the store's
// "not found" page.
PageAnswer serveStorePage(const std::string &path, const httplib::Request &req, httplib::Response &res,
                          const Store &store, bool answerMissing);

} // namespace standin
