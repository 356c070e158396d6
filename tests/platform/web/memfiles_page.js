// What the page's storage holds for the test: two files, and names that
// cannot be a file of the folder.
var Module = {
  qzSettings: {
    files: [
      ['quarzel.ini', new TextEncoder().encode('Language=German\n')],
      ['empty', new Uint8Array(0)],
      ['..', new Uint8Array([1])],
      ['sub/x', new Uint8Array([1])],
      ['', new Uint8Array([1])],
    ],
  },
};
