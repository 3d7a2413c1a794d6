// Lays a filled report out in pages before it is printed or saved as PDF, so
// that each page carries its number: the engine prints what the page lays
// out and numbers nothing itself.
//
// The body is laid out at the printed width; the greedy pass walks the
// report's unbreakable pieces (table rows, headings, paragraphs, pictures,
// anything marked "break-inside: avoid") and starts a page before the first
// piece that would cross the page's foot. The document is then split there
// (a table split in two repeats its header rows) and each page becomes a box
// of the page's height with its footer at the bottom: the template's element
// of class "page-foot", or "Страница N из M" when it has none. Inside the
// footer the elements of class "page-number" and "page-count" receive the
// page's number and the number of pages, and those of class "page-only"
// (hidden in the shown report) are shown.
//
// vbReportPages.paginate(width, height) (the printed area in CSS pixels)
// returns the number of pages; vbReportPages.restore() brings the page back as
// it was shown. Evaluated again before each use, it keeps what it saved.
window.vbReportPages = window.vbReportPages || (function () {
    'use strict';
    var saved = null;

    function isBlockContainer(element) {
        var display = getComputedStyle(element).display;
        if (display !== 'block' && display !== 'list-item' && display !== 'flow-root')
            return false;
        for (var child = element.firstElementChild; child; child = child.nextElementSibling) {
            var childDisplay = getComputedStyle(child).display;
            if (childDisplay === 'block' || childDisplay === 'table' || childDisplay === 'list-item' ||
                childDisplay === 'flex' || childDisplay === 'grid')
                return true;
        }
        return false;
    }

    function avoidsBreak(element) {
        var inside = getComputedStyle(element).breakInside;
        return inside === 'avoid' || inside === 'avoid-page';
    }

    function isForced(value) {
        return value === 'page' || value === 'always' || value === 'left' || value === 'right';
    }

    // A break the template asks for before the piece: on it, or on an element
    // that it begins.
    function forcedBefore(piece) {
        for (var node = piece; node && node !== document.body; node = node.parentElement) {
            if (isForced(getComputedStyle(node).breakBefore))
                return true;
            if (node.previousElementSibling)
                return false;
        }
        return false;
    }

    // A break the template asks for after the piece: on it, or on an element
    // that it ends.
    function forcedAfter(piece) {
        for (var node = piece; node && node !== document.body; node = node.parentElement) {
            if (isForced(getComputedStyle(node).breakAfter))
                return true;
            if (node.nextElementSibling)
                return false;
        }
        return false;
    }

    // The rows that head every part of a split table: its thead, else a first
    // row made of header cells only.
    function headerOf(table) {
        if (table.tHead)
            return table.tHead;
        var first = table.rows.length ? table.rows[0] : null;
        if (!first || !first.cells.length)
            return null;
        for (var i = 0; i < first.cells.length; ++i) {
            if (first.cells[i].tagName !== 'TH')
                return null;
        }
        return first;
    }

    // The unbreakable pieces in document order.
    function collect(element, out) {
        for (var child = element.firstElementChild; child; child = child.nextElementSibling) {
            var style = getComputedStyle(child);
            if (style.display === 'none' || style.position === 'absolute' || style.position === 'fixed')
                continue;
            if (child.tagName === 'TABLE' && !avoidsBreak(child)) {
                if (child.caption)
                    out.push(child.caption);
                var header = headerOf(child);
                for (var r = 0; r < child.rows.length; ++r) {
                    var row = child.rows[r];
                    if (header && (row === header || header.contains(row)))
                        continue;
                    out.push(row);
                }
            } else if (!avoidsBreak(child) && isBlockContainer(child)) {
                collect(child, out);
            } else {
                out.push(child);
            }
        }
    }

    function tableOf(piece) {
        return piece.tagName === 'TR' ? piece.closest('table') : null;
    }

    // Moves `piece` and everything after it, up to the body, into copies of
    // its ancestors placed after them; returns the body's child that begins
    // with it.
    function splitBefore(piece) {
        var body = document.body;
        var node = piece;
        while (node.parentNode !== body) {
            var parent = node.parentNode;
            var before = node.previousSibling;
            while (before && before.nodeType === Node.TEXT_NODE && !before.data.trim())
                before = before.previousSibling;
            if (!before) {
                node = parent;
                continue;
            }
            var copy = parent.cloneNode(false);
            copy.removeAttribute('id');
            if (parent.tagName === 'TABLE') {
                var header = headerOf(parent);
                if (header) {
                    var head = header.tagName === 'THEAD' ? header.cloneNode(true)
                                                          : document.createElement('thead');
                    if (header.tagName !== 'THEAD')
                        head.appendChild(header.cloneNode(true));
                    copy.appendChild(head);
                }
            }
            while (node) {
                var next = node.nextSibling;
                copy.appendChild(node);
                node = next;
            }
            parent.parentNode.insertBefore(copy, parent.nextSibling);
            node = copy;
        }
        return node;
    }

    function fillFooter(footer, number, count) {
        footer.querySelectorAll('.page-only').forEach(function (e) { e.hidden = false; });
        footer.querySelectorAll('.page-number').forEach(function (e) { e.textContent = String(number); });
        footer.querySelectorAll('.page-count').forEach(function (e) { e.textContent = String(count); });
    }

    function defaultFooter() {
        var footer = document.createElement('div');
        footer.style.cssText = 'text-align:right;font-size:8pt;color:#555;';
        footer.appendChild(document.createTextNode('Страница '));
        var number = document.createElement('span');
        number.className = 'page-number';
        footer.appendChild(number);
        footer.appendChild(document.createTextNode(' из '));
        var count = document.createElement('span');
        count.className = 'page-count';
        footer.appendChild(count);
        return footer;
    }

    function paginate(width, height) {
        restore();
        var body = document.body;
        var root = document.documentElement;
        saved = {html: body.innerHTML, style: body.getAttribute('style'), rootStyle: root.getAttribute('style'),
                 scroll: window.scrollY};
        root.style.width = width + 'px';
        body.style.marginTop = '0';
        body.style.marginBottom = '0';

        // The pages' own boxes make the breaks: those the template asks for are
        // taken into them below and must not break a page's box again.
        var quiet = document.createElement('style');
        quiet.id = 'vb-printed-pages';
        quiet.textContent = '.vb-printed-page, .vb-printed-page * { break-before: auto !important; ' +
                            'break-after: auto !important; page-break-before: auto !important; ' +
                            'page-break-after: auto !important; }\n' +
                            'body > .vb-printed-page:not(.vb-last-page) { break-after: page !important; ' +
                            'page-break-after: always !important; }';
        document.head.appendChild(quiet);

        var template = body.querySelector('.page-foot');
        if (template)
            template.parentNode.removeChild(template);
        var footer = template ? template.cloneNode(true) : defaultFooter();
        footer.classList.add('page-foot');
        footer.style.position = 'absolute';
        footer.style.left = '0';
        footer.style.right = '0';
        footer.style.bottom = '0';
        footer.style.margin = '0';
        // Its height as it is shown at the foot of a page.
        var probe = footer.cloneNode(true);
        fillFooter(probe, 999, 999);
        probe.style.position = 'static';
        body.appendChild(probe);
        var footHeight = probe.getBoundingClientRect().height;
        body.removeChild(probe);
        // A little room against rounding between the shown and the printed layout.
        var room = height - footHeight - 6;

        var pieces = [];
        collect(body, pieces);
        var breaks = [];
        var pageTop = null;
        var previous = null;
        for (var i = 0; i < pieces.length; ++i) {
            var box = pieces[i].getBoundingClientRect();
            if (box.height === 0 && box.width === 0)
                continue;
            var top = box.top + window.scrollY;
            var bottom = box.bottom + window.scrollY;
            var forced = previous !== null && (forcedAfter(previous) || forcedBefore(pieces[i]));
            previous = pieces[i];
            if (pageTop === null) {
                pageTop = Math.min(0, top);
                continue;
            }
            if (forced || (top > pageTop && bottom - pageTop > room)) {
                breaks.push(pieces[i]);
                pageTop = top;
                var table = tableOf(pieces[i]);
                var header = table ? headerOf(table) : null;
                if (header)
                    pageTop -= header.getBoundingClientRect().height;
            }
        }

        // Split from the end, so the pieces met earlier stay where they were.
        var starts = [];
        for (var b = breaks.length - 1; b >= 0; --b)
            starts.push(splitBefore(breaks[b]));

        var pageStarts = new Set(starts);
        var pages = [];
        var page = null;
        var children = Array.prototype.slice.call(body.childNodes);
        for (var c = 0; c < children.length; ++c) {
            if (!page || pageStarts.has(children[c])) {
                page = document.createElement('div');
                page.className = 'vb-printed-page';
                page.style.cssText = 'position:relative;overflow:hidden;box-sizing:border-box;height:' + height + 'px;';
                pages.push(page);
            }
            page.appendChild(children[c]);
        }
        pages[pages.length - 1].classList.add('vb-last-page');
        for (var p = 0; p < pages.length; ++p) {
            var foot = footer.cloneNode(true);
            fillFooter(foot, p + 1, pages.length);
            pages[p].appendChild(foot);
            body.appendChild(pages[p]);
        }
        return pages.length;
    }

    function setStyle(element, style) {
        if (style === null)
            element.removeAttribute('style');
        else
            element.setAttribute('style', style);
    }

    function restore() {
        if (!saved)
            return;
        var body = document.body;
        var quiet = document.getElementById('vb-printed-pages');
        if (quiet)
            quiet.parentNode.removeChild(quiet);
        body.innerHTML = saved.html;
        setStyle(body, saved.style);
        setStyle(document.documentElement, saved.rootStyle);
        window.scrollTo(0, saved.scroll);
        saved = null;
    }

    return {paginate: paginate, restore: restore};
})();
