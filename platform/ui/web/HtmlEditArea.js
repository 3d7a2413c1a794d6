// The editing area's own script. It runs in an isolated world of the page, so it
// works while the page's own scripts are off, and it reaches the document only
// through the DOM and the browser's editing commands. The host calls
// vbArea.call(name, args) and gets back {ok, value} or {ok: false, error} as JSON.
(function () {
    'use strict';
    if (window.vbArea)
        return;

    var host = null;
    var attachedSheet = null;

    // Elements that are selected as a whole object, not as text.
    var CONTROL_TAGS = ['IMG', 'IFRAME', 'OBJECT', 'EMBED', 'INPUT', 'SELECT', 'TEXTAREA', 'BUTTON', 'HR'];
    // Commands whose status can be "latched" (the toggle buttons).
    var TOGGLES = {
        bold: 'bold', italic: 'italic', underline: 'underline',
        orderedList: 'insertOrderedList', unorderedList: 'insertUnorderedList',
        justifyLeft: 'justifyLeft', justifyCenter: 'justifyCenter', justifyRight: 'justifyRight'
    };
    var PLAIN = { outdent: 'outdent', indent: 'indent' };

    // Timers do not run while the page's scripts are off; the host gathers a
    // burst of these reports into one.
    function notify() {
        if (host)
            host.displayChanged();
    }

    function currentRange() {
        var sel = document.getSelection();
        if (!sel || sel.rangeCount === 0 || !document.body)
            return null;
        var range = sel.getRangeAt(0);
        return document.body.contains(range.commonAncestorContainer) ? range : null;
    }

    function controlOf(range) {
        if (!range || range.startContainer !== range.endContainer || range.startContainer.nodeType !== 1
            || range.endOffset - range.startOffset !== 1)
            return null;
        var node = range.startContainer.childNodes[range.startOffset];
        return node && node.nodeType === 1 && CONTROL_TAGS.indexOf(node.tagName) >= 0 ? node : null;
    }

    function selectionType(range) {
        if (!range)
            return 'None';
        if (controlOf(range))
            return 'Control';
        return range.collapsed ? 'None' : 'Text';
    }

    function selectionElement(range) {
        if (!range)
            return null;
        var control = controlOf(range);
        if (control)
            return control;
        var node = range.commonAncestorContainer;
        return node.nodeType === 1 ? node : node.parentElement;
    }

    function editable() {
        return document.body && document.body.isContentEditable;
    }

    function unwrap(element) {
        var parent = element.parentNode;
        while (element.firstChild)
            parent.insertBefore(element.firstChild, element);
        parent.removeChild(element);
    }

    // A fragment parsed without running anything: a template's content is inert.
    function fragmentOf(html) {
        var template = document.createElement('template');
        template.innerHTML = html;
        return template.content;
    }

    function statusOf(command, range) {
        if (!range || !editable())
            return 1;
        try {
            if (!document.queryCommandSupported(command))
                return 0;
            if (!document.queryCommandEnabled(command))
                return 1;
            return 3;
        } catch (e) {
            return 0;
        }
    }

    function toggleStatus(command, range) {
        var status = statusOf(command, range);
        if (status === 3 && document.queryCommandState(command))
            return 7;
        return status;
    }

    function linkStatus(range) {
        if (!range || !editable())
            return 1;
        var element = selectionElement(range);
        if (element && element.closest('a[href]'))
            return 7;
        return range.collapsed ? 1 : 3;
    }

    function plainCommand(command, value) {
        document.execCommand('styleWithCSS', false, false);
        return document.execCommand(command, false, value === undefined ? null : value);
    }

    var api = {
        setEditable: function (on) {
            if (on)
                document.body.setAttribute('contenteditable', 'true');
            else
                document.body.removeAttribute('contenteditable');
        },
        newDocument: function () {
            document.head.textContent = '';
            document.body.textContent = '';
            attachedSheet = null;
        },
        bodyHtml: function () { return document.body.innerHTML; },
        setBodyHtml: function (html) { document.body.innerHTML = html; },
        documentHtml: function () { return document.documentElement.outerHTML; },
        // A whole document keeps the styles of its head; anything else of the
        // head (scripts, metas, its title) is left out.
        setDocumentHtml: function (html) {
            api.newDocument();
            if (!/<(html|head|body)[\s>]/i.test(html)) {
                document.body.innerHTML = html;
                return;
            }
            var parsed = new DOMParser().parseFromString(html, 'text/html');
            Array.prototype.forEach.call(parsed.head.querySelectorAll('style, link[rel~="stylesheet" i]'), function (node) {
                document.head.appendChild(document.importNode(node, true));
            });
            document.body.innerHTML = parsed.body.innerHTML;
        },
        attachStyleSheet: function (css) {
            if (attachedSheet && attachedSheet.parentNode)
                attachedSheet.parentNode.removeChild(attachedSheet);
            attachedSheet = document.createElement('style');
            attachedSheet.textContent = css;
            document.head.insertBefore(attachedSheet, document.head.firstChild);
        },
        styleSelectors: function () {
            var result = [];
            Array.prototype.forEach.call(document.styleSheets, function (sheet) {
                var rules;
                try { rules = sheet.cssRules; } catch (e) { return; }
                Array.prototype.forEach.call(rules, function (rule) {
                    if (rule.selectorText !== undefined)
                        result.push(rule.selectorText);
                });
            });
            return result;
        },
        pictureAddresses: function () {
            return Array.prototype.map.call(document.images, function (img) { return img.getAttribute('src') || ''; });
        },
        setPictureAddresses: function (addresses) {
            var images = document.images;
            if (addresses.length !== images.length)
                throw new Error('picture count changed');
            for (var i = 0; i < images.length; ++i)
                images[i].setAttribute('src', addresses[i]);
        },
        selectedPicture: function () {
            var element = controlOf(currentRange());
            if (!element || element.tagName !== 'IMG')
                return null;
            return {
                border: element.getAttribute('border') || '',
                width: String(element.width), height: String(element.height),
                hspace: String(element.hspace), vspace: String(element.vspace),
                alt: element.getAttribute('alt') || '', align: element.getAttribute('align') || ''
            };
        },
        setSelectedPicture: function (values) {
            var element = controlOf(currentRange());
            if (!element || element.tagName !== 'IMG')
                return false;
            ['border', 'width', 'height', 'hspace', 'vspace', 'alt'].forEach(function (name) {
                element.setAttribute(name, values[name]);
            });
            if (values.align)
                element.setAttribute('align', values.align);
            else
                element.removeAttribute('align');
            return true;
        },
        selectionHtml: function () {
            var range = currentRange();
            if (!range)
                return '';
            var box = document.createElement('div');
            box.appendChild(range.cloneContents());
            return box.innerHTML;
        },
        // The selection (or the caret; the end of the text when the text has
        // none) is replaced, and the caret goes after what was put in.
        replaceSelection: function (html) {
            var range = currentRange();
            if (!range) {
                range = document.createRange();
                range.selectNodeContents(document.body);
                range.collapse(false);
            }
            var fragment = fragmentOf(html);
            var last = fragment.lastChild;
            range.deleteContents();
            range.insertNode(fragment);
            if (last) {
                range.setStartAfter(last);
                range.collapse(true);
                var sel = document.getSelection();
                sel.removeAllRanges();
                sel.addRange(range);
            }
            notify();
        },
        // The span of the selection's element goes, keeping its content: the
        // element itself when it is a span, else every span inside it, else its
        // parent when that is a span.
        removeSpan: function () {
            var element = selectionElement(currentRange());
            if (!element)
                return false;
            if (element.tagName === 'SPAN') {
                unwrap(element);
            } else {
                var inner = element.getElementsByTagName('span');
                if (inner.length > 0) {
                    Array.prototype.slice.call(inner).forEach(unwrap);
                } else if (element.parentElement && element.parentElement.tagName === 'SPAN'
                           && document.body.contains(element.parentElement)) {
                    unwrap(element.parentElement);
                } else {
                    return false;
                }
            }
            notify();
            return true;
        },
        execute: function (command, value) {
            var name = TOGGLES[command] || PLAIN[command] || command;
            return plainCommand(name, value);
        },
        state: function () {
            var range = currentRange();
            var element = selectionElement(range);
            var statuses = {};
            Object.keys(TOGGLES).forEach(function (key) { statuses[key] = toggleStatus(TOGGLES[key], range); });
            Object.keys(PLAIN).forEach(function (key) { statuses[key] = statusOf(PLAIN[key], range); });
            var inside = range ? 3 : 1;
            var editing = editable();
            statuses.copy = range && !range.collapsed ? 3 : 1;
            statuses.cut = editing && range && !range.collapsed ? 3 : 1;
            statuses.paste = editing ? inside : 1;
            statuses.hyperlink = linkStatus(range);
            statuses.fontName = editing ? inside : 1;
            statuses.fontSize = editing ? inside : 1;
            var fontName = range ? String(document.queryCommandValue('fontName') || '') : '';
            return {
                selectionType: selectionType(range),
                tag: element ? element.tagName : '',
                statuses: statuses,
                fontName: fontName.replace(/^["']|["']$/g, ''),
                fontSize: range ? String(document.queryCommandValue('fontSize') || '') : ''
            };
        }
    };

    window.vbArea = {
        call: function (name, args) {
            try {
                if (!Object.prototype.hasOwnProperty.call(api, name))
                    throw new Error('no operation ' + name);
                var value = api[name].apply(null, args);
                return JSON.stringify({ ok: true, value: value === undefined ? null : value });
            } catch (e) {
                return JSON.stringify({ ok: false, error: String(e && e.message || e) });
            }
        }
    };

    document.addEventListener('selectionchange', notify);
    document.addEventListener('input', notify);
    // A click on a picture selects it as an object, so its properties can be edited.
    document.addEventListener('click', function (event) {
        var target = event.target;
        if (!editable() || !target || target.tagName !== 'IMG')
            return;
        var range = document.createRange();
        range.selectNode(target);
        var sel = document.getSelection();
        sel.removeAllRanges();
        sel.addRange(range);
    });

    if (typeof QWebChannel !== 'undefined' && window.qt && qt.webChannelTransport) {
        new QWebChannel(qt.webChannelTransport, function (channel) {
            host = channel.objects.host;
        });
    }
})();
