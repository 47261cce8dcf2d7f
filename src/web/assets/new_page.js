// The script of the new files' page: it shows the search box and hides, as
// one types, every entry (".e") whose text does not hold each of the words
// typed, in any letter case. A list page and the index have scripts of their
// own (list_page.js, index_page.js).
//
// This file is compacted into the page when the program is built
// (cmake/embed_asset.cmake): comments, which stand on lines of their own,
// and the blanks that only lay the code out are dropped. A blank stays only
// between two characters of a word (letters, digits and "_$#.%-"), and
// strings ('...' or "...", on one line) are kept as they are; so write no
// regular expression that holds a quote, a blank or "/*", no template
// literal, and "a + (+b)" for "a + +b".
(function () {
  // The search box (hidden until now), its field, the count of entries
  // shown, and the entries.
  var s = document.getElementById("s"),
    q = document.getElementById("q"),
    n = document.getElementById("n"),
    es = document.querySelectorAll(".e");
  s.hidden = false;
  function f() {
    var w = q.value.toLowerCase().split(/\s+/).filter(Boolean),
      c = 0;
    es.forEach(function (e) {
      var t = e.textContent.toLowerCase(),
        m = w.every(function (x) {
          return t.indexOf(x) >= 0;
        });
      e.hidden = !m;
      if (m) c++;
    });
    n.textContent = w.length ? c + " of " + es.length + " shown" : "";
  }
  q.addEventListener("input", f);
  f();
})();
