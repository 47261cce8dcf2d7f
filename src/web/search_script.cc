// The search scripts. They are plain ECMAScript 2017 in one function each,
// so that they name nothing outside the page.
#include "web/search_script.h"

#include <string>

namespace zorvi {
namespace {

// What both scripts share: the words typed, and the texts that hold them all.
constexpr std::string_view kWords =
    R"js(var byId = function (id) { return document.getElementById(id); };
var box = byId('s'), query = byId('q'), count = byId('n');
function wordsOf(text) { return text.toLowerCase().split(/\s+/).filter(Boolean); }
// The indexes of the texts that hold every word, in order. The longest word
// is looked for first, in every text: fewest texts hold it.
function textsWith(texts, words) {
  words = words.slice().sort(function (a, b) { return b.length - a.length; });
  var hits = [], first = words[0];
  for (var i = 0; i < texts.length; i++) {
    if (texts[i].indexOf(first) >= 0) hits.push(i);
  }
  for (var k = 1; k < words.length && hits.length > 0; k++) {
    var word = words[k];
    hits = hits.filter(function (i) { return texts[i].indexOf(word) >= 0; });
  }
  return hits;
}
)js";

constexpr std::string_view kListPage =
    R"js(var list = document.querySelector('pre'), entries = list.querySelectorAll('.e');
var texts = [], lines = new Uint32Array(entries.length), blocks = [];
var shown = new Uint8Array(entries.length).fill(1), on = new Uint8Array(entries.length);
// The entries go into blocks of 256, which the browser lays out and draws
// only near the view (content-visibility): showing and hiding entries then
// costs little however long the list is. Each block is told the height of
// the entries it shows, in lines, so that the page keeps its length and
// every entry its place. A search shows and hides the entries of the blocks
// near the view; a block away from it is not drawn at all ("s", stale)
// until it comes near, when its entries are set: drawn as they were, a
// search that leaves few entries would bring thousands into view at once.
// Without those means every block is near.
var kBlock = 256, lineHeight = 0;
var watched = 'IntersectionObserver' in window && CSS.supports('content-visibility', 'hidden');
// A line's height in pixels as the browser lays lines out, in 64ths of a
// pixel; it changes with the width of the window, as the font does.
function measure() {
  lineHeight = Math.floor(parseFloat(getComputedStyle(list).lineHeight) * 64) / 64;
}
function setHeight(block) {
  block.element.style.containIntrinsicSize = block.lines * lineHeight + 'px';
}
measure();
// A block holds the entries it shows, in their order: an entry that a
// search hides leaves its block, which costs the browser next to nothing,
// and comes back when a search shows it.
function settle(block) {
  var next = block.element.firstChild;
  for (var i = block.first; i < block.end; i++) {
    if (shown[i] && !on[i]) {
      var gone = next;
      next = next.nextSibling;
      block.element.removeChild(gone);
    } else if (shown[i]) {
      next = next.nextSibling;
    } else if (on[i]) {
      block.element.insertBefore(entries[i], next);
    }
    shown[i] = on[i];
  }
  if (block.stale) block.element.classList.remove('s');
  block.stale = false;
}
(function () {
  var y = window.scrollY, parent = list.parentNode, mark = document.createComment('');
  parent.replaceChild(mark, list);
  for (var first = 0; first < entries.length; first += kBlock) {
    var block = { element: document.createElement('span'), first: first,
                  end: Math.min(first + kBlock, entries.length), lines: 0, near: !watched,
                  stale: false };
    block.element.className = 'c';
    block.element.block = block;
    list.insertBefore(block.element, entries[first]);
    for (var i = first; i < block.end; i++) {
      var text = entries[i].textContent;
      texts.push(text.toLowerCase());
      for (var at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) lines[i]++;
      block.lines += lines[i];
      block.element.appendChild(entries[i]);
    }
    setHeight(block);
    blocks.push(block);
  }
  parent.replaceChild(list, mark);
  window.scrollTo(0, y);
  if (!watched) return;
  var watch = new IntersectionObserver(function (changes) {
    changes.forEach(function (change) {
      var block = change.target.block;
      block.near = change.isIntersecting;
      if (block.near && block.stale) settle(block);
    });
  }, { rootMargin: '100% 0px' });
  blocks.forEach(function (block) { watch.observe(block.element); });
})();
function search() {
  var words = wordsOf(query.value), hits = null;
  if (words.length > 0) {
    hits = textsWith(texts, words);
    on.fill(0);
    for (var h = 0; h < hits.length; h++) on[hits[h]] = 1;
  } else {
    on.fill(1);
  }
  blocks.forEach(function (block) {
    var height = 0, changed = false;
    for (var i = block.first; i < block.end; i++) {
      height += on[i] * lines[i];
      changed = changed || shown[i] !== on[i];
    }
    if (height !== block.lines) {
      block.lines = height;
      setHeight(block);
    }
    if (!changed) {
      if (block.stale) settle(block);
    } else if (block.near) {
      settle(block);
    } else if (!block.stale) {
      block.stale = true;
      block.element.classList.add('s');
    }
  });
  count.textContent = hits ? hits.length + ' of ' + entries.length + ' shown' : '';
}
window.addEventListener('resize', function () {
  measure();
  blocks.forEach(setHeight);
});
box.hidden = false;
query.addEventListener('input', search);
search();
)js";

constexpr std::string_view kIndexPage =
    R"js(var table = document.querySelector('table'), rows = document.querySelectorAll('tr.e');
var rowTexts = [].map.call(rows, function (row) { return row.textContent.toLowerCase(); });
var found = byId('f'), said = byId('c'), shownHits = byId('h'), more = byId('m');
// The board's entries, once search.js is in: [list, entry] and their texts.
var board = null, hits = [], shown = 0;
var kPage = 200;
function escaped(text) {
  return text.replace(/[&<>"]/g, function (c) {
    return { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' }[c];
  });
}
function blanks(count) { return count > 0 ? ' '.repeat(count) : ''; }
// One hit as the lists show an entry (name, size, date and description in
// their columns and colours, then the continuation lines), and below it its
// area and list.
function hitHtml(index) {
  var list = board.entries[index][0], entry = board.entries[index][1];
  var page = escaped(list.page), size = String(entry[2]);
  var html = '<div class="h"><a class="f11" href="' + page + '#e' + entry[0] + '">' +
      escaped(entry[1]) + '</a>' + blanks(13 - entry[1].length) +
      '<span class="f9">' + blanks(8 - size.length) + size + '</span>  ' +
      '<span class="f13">' + escaped(entry[3]) + '</span>' + blanks(10 - entry[3].length) +
      '<span class="f14">' + escaped(entry[5]);
  if (entry[6]) html += '\n' + escaped(entry[6]);
  return html + '</span>\n<span class="f2">' + list.area + ' ' + escaped(list.area_name) +
      '</span> <span class="f8">\u00b7</span> <a href="' + page + '">' + escaped(list.list) +
      '</a></div>';
}
function showMore() {
  var end = Math.min(hits.length, shown + kPage), html = '';
  for (var i = shown; i < end; i++) html += hitHtml(hits[i]);
  shownHits.insertAdjacentHTML('beforeend', html);
  shown = end;
  more.hidden = shown >= hits.length;
  more.textContent = 'Show ' + Math.min(kPage, hits.length - shown) + ' more of ' +
      (hits.length - shown);
}
function search() {
  var words = wordsOf(query.value), on = new Uint8Array(rows.length), lists = null;
  if (words.length > 0) {
    lists = textsWith(rowTexts, words);
    for (var h = 0; h < lists.length; h++) on[lists[h]] = 1;
  } else {
    on.fill(1);
  }
  for (var i = 0; i < rows.length; i++) rows[i].hidden = !on[i];
  count.textContent = lists ? lists.length + ' of ' + rows.length + ' lists' : '';
  var entries = board !== null && words.length > 0;
  found.hidden = !entries;
  table.hidden = entries && lists.length === 0;
  shownHits.textContent = '';
  shown = 0;
  hits = entries ? textsWith(board.texts, words) : [];
  if (!entries) return;
  said.textContent = hits.length + ' of ' + board.texts.length + ' entries';
  showMore();
}
function load(data) {
  var entries = [], texts = [];
  data.lists.forEach(function (list) {
    list.entries.forEach(function (entry) {
      entries.push([list, entry]);
      texts.push((entry[1] + ' ' + entry[2] + ' ' + entry[3] + ' ' + entry[5] + '\n' +
                  entry[6]).toLowerCase());
    });
  });
  board = { entries: entries, texts: texts };
  search();
}
box.hidden = false;
query.addEventListener('input', search);
more.addEventListener('click', showMore);
search();
// search.js sets one string: the entries as JSON, compressed, in base64.
if (window.DecompressionStream) {
  var script = document.createElement('script');
  script.src = 'search.js';
  script.onload = function () {
    var base64 = window.zorviSearchIndex;
    if (typeof base64 !== 'string') return;
    var binary = atob(base64), bytes = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    var inflated = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate'));
    new Response(inflated).json().then(load, function () {});
  };
  document.body.appendChild(script);
}
)js";

std::string Script(std::string_view body) {
  return "(function () {\n'use strict';\n" + std::string(kWords) + std::string(body) + "})();\n";
}

}  // namespace

std::string ListPageScript() { return Script(kListPage); }
std::string IndexPageScript() { return Script(kIndexPage); }

const std::string_view kSearchStyle =
    ".c{display:block;content-visibility:auto}.c.s{content-visibility:hidden}"
    ".e:target{background:#00a}"
    "#h{margin:.5em 0;overflow-x:auto}.h{white-space:pre;margin:0 0 .6em;content-visibility:auto;"
    "contain-intrinsic-size:auto 3.3em}.h a{text-decoration:none}"
    "button{font:inherit;background:#000;color:#5ff;border:1px solid #0a0}";

const std::string_view kSearchHitsMarkup =
    "<section id=\"f\" hidden><p id=\"c\"></p><div id=\"h\"></div>"
    "<p><button id=\"m\" type=\"button\" hidden></button></p></section>\n";

}  // namespace zorvi
