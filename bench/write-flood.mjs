// Write flood for bench/write-flood.sh: posts to the write endpoints of a running quibrant-server
// on loopback as fast as it answers, on keep-alive connections, and prints how the database grew.
// Bounded: 10,000 posts per phase, three phases. Loopback only.
import net from 'node:net';
import fs from 'node:fs';

const args = Object.fromEntries(process.argv.slice(2).map((a) => a.replace(/^--/, '').split('=')));
const port = Number(args.port);
const data = args.data;
const POSTS = 10000;

const dbBytes = () => ['quibrant.sqlite', 'quibrant.sqlite-wal'].reduce((sum, name) => {
  try { return sum + fs.statSync(`${data}/${name}`).size; } catch { return sum; }
}, 0);

// Sends count requests over one keep-alive connection, one after the other; tallies the statuses.
function postMany(path, body, count, localAddress, tally) {
  return new Promise((resolve) => {
    const socket = net.connect({ host: '127.0.0.1', port, localAddress });
    const request = `POST ${path} HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nContent-Type: application/json\r\n` +
      `Content-Length: ${Buffer.byteLength(body)}\r\n\r\n${body}`;
    let sent = 0;
    let buffer = '';
    const next = () => { if (sent++ < count) socket.write(request); else { socket.end(); resolve(); } };
    socket.on('connect', next);
    socket.on('data', (chunk) => {
      buffer += chunk.toString('latin1');
      for (;;) {
        const end = buffer.indexOf('\r\n\r\n');
        if (end < 0) return;
        const head = buffer.slice(0, end);
        const length = Number((head.match(/content-length: *(\d+)/i) || [0, 0])[1]);
        if (buffer.length < end + 4 + length) return;
        const status = head.slice(9, 12);
        tally[status] = (tally[status] || 0) + 1;
        buffer = buffer.slice(end + 4 + length);
        if (/connection: close/i.test(head)) { socket.destroy(); resolve(); return; }
        next();
      }
    });
    socket.on('error', () => { tally.failed = (tally.failed || 0) + 1; resolve(); });
    socket.on('close', resolve);
  });
}

async function phase(name, path, body, addresses) {
  const before = dbBytes();
  const tally = {};
  const start = performance.now();
  const connections = Math.max(20, addresses.length);  // every address used, 20 at least
  const perConnection = POSTS / connections;
  await Promise.all(Array.from({ length: connections }, (_, i) =>
    postMany(path, body, perConnection, addresses[i % addresses.length], tally)));
  const seconds = (performance.now() - start) / 1000;
  const grew = dbBytes() - before;
  const statuses = Object.entries(tally).map(([s, n]) => `${n} ${s}`).join(', ');
  console.log(`${name}: ${POSTS} posts in ${seconds.toFixed(1)} s from ${addresses.length} address(es): ${statuses}; ` +
    `database + WAL grew ${grew} bytes (${(grew / seconds / 1e6).toFixed(3)} MB/s)`);
}

const review = JSON.stringify({ stars: 4, text: 'x'.repeat(500) });
const event = JSON.stringify({ unit: 'house-banner-1', creative: 'theme-sunset', kind: 'impression' });
const hundred = Array.from({ length: 100 }, (_, i) => `127.0.9.${i + 1}`);
console.log(`write-flood: quibrant-server on 127.0.0.1:${port}, database ${data}/quibrant.sqlite, ${dbBytes()} bytes at start`);
await phase('reviews of 500 characters, one address', '/api/reviews', review, ['127.0.8.1']);
await phase('reviews of 500 characters, 100 addresses', '/api/reviews', review, hundred);
await phase('ad impressions, 100 addresses', '/api/ads/event', event, hundred);
console.log(`write-flood: database + WAL ${dbBytes()} bytes at the end (the WAL is reused after each checkpoint; its frames are not growth)`);
