// The script of the index page: it filters the index's lists as a list
// page filters its entries and, once it has loaded the board's search index
// (search.js beside the index, search_index.h), shows the entries of every
// list that hold the words typed, each linked to its entry on its page. It
// follows search_words.js inside one function (search_script.cc), and goes
// into the page as it is, comments and all, but for these first lines up to
// the blank line.

var table = document.querySelector('table'), rows = document.querySelectorAll('tr.e');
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
