#!/usr/bin/env node
'use strict';
/* Serve the ring status.
   "quotes" here are comment text. */
const http = require('http');
const PORT = Number(process.env.PORT) || 8080;
const pattern = /\/ring\/(\d+)/g;

function status(id) {
  return `ring ${id}: ${id > 0 ? `ok` : "none"}
second line`;
}

http.createServer((req, res) => {
  const m = pattern.exec(req.url);
  res.end(m ? status(m[1]) : 'no ring\n'); // reply
}).listen(PORT, () => console.log(`listening on ${PORT}`));
let ratio = total / count / 2;
