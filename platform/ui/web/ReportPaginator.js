// Lays a filled report out in pages before it is printed or saved as PDF, so
// that each page carries its number: the engine prints what the page lays
// out and numbers nothing itself.
//
// The body is laid out at the printed width; the greedy pass walks the
// report's pieces (table rows, headings, paragraphs, pictures, anything marked
// "break-inside: avoid") and starts a page before the first piece that would
// cross the page's foot. A piece taller than a whole page (a long note) is cut
// between two of its lines instead, as often as it takes; a heading is never
// left last on a page: the page then starts with it. The document is then
// split there (a table split in two repeats its header rows and keeps the
// widths its columns had whole, so every page shows the same columns) and
// each page becomes a box of the page's height with its footer at the bottom:
// the template's element of class "page-foot", or "Страница N из M" when it
// has none. Inside the footer the elements of class "page-number" and
// "page-count" receive the page's number and the number of pages, and those of
// class "page-only" (hidden in the shown report) are shown.
//
// vbReportPages.paginate(width, height) (the printed area in CSS pixels)
// returns the number of pages; vbReportPages.keep([[from, to], ...]) then
// leaves only the pages of those numbers (for printing a range) and returns
// how many are left; vbReportPages.restore() brings the page back as it was
// shown. Evaluated again before each use, it keeps what it saved.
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
                lockColumns(child);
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

    function isHeading(element) {
        if (/^H[1-6]$/.test(element.tagName))
            return true;
        var style = getComputedStyle(element);
        return style.breakAfter === 'avoid' || style.breakAfter === 'avoid-page';
    }

    // Gives a table the widths its columns have now, fixed, so that each part
    // of it after a split (laid out apart, with other rows) keeps them.
    function lockColumns(table) {
        var widths = [];
        var columns = 0;
        for (var r = 0; r < table.rows.length; ++r) {
            var cells = table.rows[r].cells;
            var at = 0;
            for (var c = 0; c < cells.length; ++c) {
                var span = cells[c].colSpan || 1;
                if (span === 1 && widths[at] === undefined)
                    widths[at] = cells[c].getBoundingClientRect().width;
                at += span;
            }
            columns = Math.max(columns, at);
            var known = 0;
            for (var k = 0; k < columns; ++k) {
                if (widths[k] !== undefined)
                    ++known;
            }
            // Every column measured, and past the first row, which may have
            // fewer cells than the rows under it.
            if (columns > 0 && known === columns && r > 0)
                break;
        }
        for (var w = 0; w < columns; ++w) {
            if (widths[w] === undefined)
                return; // a column only ever spanned: left to the engine
        }
        if (!columns)
            return;
        var own = table.querySelectorAll(':scope > colgroup, :scope > col');
        for (var o = 0; o < own.length; ++o)
            own[o].parentNode.removeChild(own[o]);
        var group = document.createElement('colgroup');
        for (var i = 0; i < columns; ++i) {
            var col = document.createElement('col');
            col.style.width = widths[i] + 'px';
            group.appendChild(col);
        }
        table.insertBefore(group, table.firstChild);
        table.style.width = table.getBoundingClientRect().width + 'px';
        table.style.tableLayout = 'fixed';
    }

    function pixels(value) {
        var number = parseFloat(value);
        return isNaN(number) ? 0 : number;
    }

    // The room a piece's boxes take above it at the top of a page: its own
    // top margin, and the top margin, border and padding of each element it
    // begins there (those are copied around it when the page is split).
    function leadOf(piece) {
        var lead = pixels(getComputedStyle(piece).marginTop);
        for (var node = piece.parentElement; node && node !== document.body; node = node.parentElement) {
            var style = getComputedStyle(node);
            if (node.tagName === 'TABLE' || node.tagName === 'TBODY' || node.tagName === 'THEAD' ||
                node.tagName === 'TFOOT')
                continue;
            lead += pixels(style.marginTop) + pixels(style.borderTopWidth) + pixels(style.paddingTop);
        }
        return lead;
    }

    // The border and padding below an element's content.
    function trailOf(element) {
        var style = getComputedStyle(element);
        return pixels(style.borderBottomWidth) + pixels(style.paddingBottom);
    }

    // The characters of an element's text, in order, as (node, offset) pairs
    // of the visible characters (white space has no box of its own to measure).
    function characters(element) {
        var out = [];
        var walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
        for (var node = walker.nextNode(); node; node = walker.nextNode()) {
            var text = node.data;
            for (var i = 0; i < text.length; ++i) {
                if (!/\s/.test(text[i]))
                    out.push([node, i]);
            }
        }
        return out;
    }

    function boxOf(character) {
        var range = document.createRange();
        range.setStart(character[0], character[1]);
        range.setEnd(character[0], character[1] + 1);
        var rects = range.getClientRects();
        return rects.length ? rects[0] : null;
    }

    // Where an element's text may be cut so that every line before the cut
    // ends above `limit` (a page position): the first character of the first
    // line that does not; 'fits' when every line does; null when the first
    // line already does not.
    function lineCut(element, limit) {
        var chars = characters(element);
        if (!chars.length)
            return 'fits';
        var low = 0;
        var high = chars.length; // the first character whose line crosses the limit
        while (low < high) {
            var middle = (low + high) >> 1;
            var box = boxOf(chars[middle]);
            if (box && box.bottom + window.scrollY > limit)
                high = middle;
            else
                low = middle + 1;
        }
        if (high >= chars.length)
            return 'fits';
        // Back to the start of that line: characters beside it on the same line.
        var first = boxOf(chars[high]);
        while (high > 0 && first) {
            var before = boxOf(chars[high - 1]);
            if (!before || before.bottom <= first.top + 1)
                break;
            --high;
        }
        if (high === 0)
            return null;
        // The cut goes after the white space that ends the line before, so
        // that line keeps its own end (a line break of the text stays there).
        var previous = chars[high - 1];
        var node = previous[0];
        var offset = previous[1] + 1;
        while (offset < node.data.length && /\s/.test(node.data[offset]) && node.data[offset] !== '\n')
            ++offset;
        if (offset < node.data.length && node.data[offset] === '\n')
            ++offset;
        return [node, offset];
    }

    // Moves what follows the cut into a copy of `container` (without id)
    // placed right after it; returns the copy.
    function moveAfterCut(container, cut) {
        var range = document.createRange();
        range.setStart(cut[0], cut[1]);
        range.setEnd(container, container.childNodes.length);
        var rest = range.extractContents();
        var copy = container.cloneNode(false);
        copy.removeAttribute('id');
        copy.appendChild(rest);
        container.parentNode.insertBefore(copy, container.nextSibling);
        return copy;
    }

    // Cuts a piece between two lines so that its first part ends above
    // `limit`; returns the piece that continues it, or null when it cannot be
    // cut there. A table row is cut cell by cell.
    function cutPiece(piece, limit) {
        if (piece.tagName === 'TR') {
            var cells = piece.cells;
            var cuts = [];
            var any = false;
            for (var c = 0; c < cells.length; ++c) {
                if ((cells[c].rowSpan || 1) > 1)
                    return null;
                // A cell whose whole content fits above the cut stays in the
                // first part, wherever its alignment shows it in the tall row.
                var style = getComputedStyle(cells[c]);
                var content = document.createRange();
                content.selectNodeContents(cells[c]);
                var contentTop = cells[c].getBoundingClientRect().top + window.scrollY +
                                 pixels(style.borderTopWidth) + pixels(style.paddingTop);
                var cut = contentTop + content.getBoundingClientRect().height <= limit - trailOf(cells[c])
                              ? 'fits'
                              : lineCut(cells[c], limit - trailOf(cells[c]));
                if (!cut)
                    return null; // a cell whose first line is below the cut keeps the row whole
                if (cut === 'fits') {
                    cut = null; // all above the cut: the cell goes on empty
                } else {
                    any = true;
                }
                cuts.push(cut);
            }
            if (!any)
                return null;
            var row = piece.cloneNode(false);
            row.removeAttribute('id');
            for (var k = 0; k < cells.length; ++k) {
                var cell;
                if (cuts[k]) {
                    cell = moveAfterCut(cells[k], cuts[k]);
                    cell.parentNode.removeChild(cell);
                } else {
                    cell = cells[k].cloneNode(false);
                    cell.removeAttribute('id');
                }
                row.appendChild(cell);
            }
            piece.parentNode.insertBefore(row, piece.nextSibling);
            return row;
        }
        if (piece.tagName === 'IMG' || piece.tagName === 'svg' || piece.tagName === 'CANVAS')
            return null;
        var at = lineCut(piece, limit - trailOf(piece));
        return at && at !== 'fits' ? moveAfterCut(piece, at) : null;
    }

    // Keeps a piece that cannot be cut (a picture) within one page's height.
    function fitPiece(piece, room) {
        if (piece.tagName === 'IMG') {
            piece.style.maxHeight = Math.floor(room - leadOf(piece)) + 'px';
            piece.style.width = 'auto';
            piece.style.height = 'auto';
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
                // The same columns, at the widths the whole table gave them.
                var groups = parent.querySelectorAll(':scope > colgroup, :scope > col');
                for (var g = 0; g < groups.length; ++g)
                    copy.appendChild(groups[g].cloneNode(true));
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
        var pageFirst = 0; // the index of the piece that begins the page
        var previous = null;
        var topOf = function (element) { return element.getBoundingClientRect().top + window.scrollY; };
        var startsPage = function (index) {
            var piece = pieces[index];
            breaks.push(piece);
            pageFirst = index;
            pageTop = topOf(piece) - leadOf(piece);
            var table = tableOf(piece);
            var header = table ? headerOf(table) : null;
            if (header)
                pageTop -= header.getBoundingClientRect().height;
        };
        // The piece a page begins with when it would begin with `index`: the
        // headings right before it go with it, unless one begins this page.
        var withHeadings = function (index) {
            var first = index;
            while (first - 1 > pageFirst && isHeading(pieces[first - 1]))
                --first;
            return first;
        };
        for (var i = 0; i < pieces.length; ++i) {
            var piece = pieces[i];
            var box = piece.getBoundingClientRect();
            if (box.height === 0 && box.width === 0)
                continue;
            var top = box.top + window.scrollY;
            var bottom = box.bottom + window.scrollY;
            var forced = previous !== null && (forcedAfter(previous) || forcedBefore(piece));
            previous = piece;
            if (pageTop === null) {
                // A page without a doctype drops the first piece's top margin
                // in the body, not in a page's box: the room for it is kept.
                pageTop = Math.min(0, top - leadOf(piece));
                pageFirst = i;
            } else if (forced) {
                startsPage(i);
            }
            if (bottom - pageTop <= room)
                continue;
            // The piece crosses the foot of the page.
            if (bottom - top + leadOf(piece) <= room) {
                // It fits on a page of its own: the next one begins with it.
                if (i > pageFirst)
                    startsPage(withHeadings(i));
                continue;
            }
            // Taller than a page: cut between two of its lines at this page's
            // foot, or at the next one's when not a line fits here.
            var rest = cutPiece(piece, pageTop + room);
            if (!rest && i > pageFirst) {
                startsPage(withHeadings(i));
                rest = cutPiece(piece, pageTop + room);
            }
            if (rest)
                pieces.splice(i + 1, 0, rest); // met next: it begins the next page
            else
                fitPiece(piece, room);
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

    // Leaves only the pages whose numbers lie in one of the ranges.
    function keep(ranges) {
        var pages = Array.prototype.slice.call(document.querySelectorAll('body > .vb-printed-page'));
        var left = [];
        for (var p = 0; p < pages.length; ++p) {
            var number = p + 1;
            var wanted = ranges.some(function (range) { return number >= range[0] && number <= range[1]; });
            pages[p].classList.remove('vb-last-page');
            if (wanted)
                left.push(pages[p]);
            else
                pages[p].parentNode.removeChild(pages[p]);
        }
        if (left.length)
            left[left.length - 1].classList.add('vb-last-page');
        return left.length;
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

    return {paginate: paginate, keep: keep, restore: restore};
})();
