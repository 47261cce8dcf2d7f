// What the scripts of a list page (list_page.js) and of the index
// (index_page.js) share, put before each inside one function that is in
// strict mode (search_script.cc): the search box, its field and its count,
// the words typed, and the texts that hold them all.
//
// The three scripts go into the pages as they are, comments and all: only
// these first lines, up to the blank line, are left out
// (cmake/embed_asset.cmake). Plain ECMAScript 2017, naming nothing outside
// the page.

var byId = function (id) { return document.getElementById(id); };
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
