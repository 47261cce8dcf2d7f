// The script of a list page: it hides, as one types, the entries that do
// not hold every word typed, however long the list is. It follows
// search_words.js inside one function (search_script.cc), and goes into the
// page as it is, comments and all, but for these first lines up to the
// blank line.

var list = document.querySelector('pre'), entries = list.querySelectorAll('.e');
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
