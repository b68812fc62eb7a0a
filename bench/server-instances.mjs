// Load of bench/server-instances.sh: for a fixed time, keep-alive connections spread over the given
// servers post ad events (writes) and read the leader board (reads), one request at a time per
// connection; prints throughput, p50 and p99 of each kind, and each server's resident memory.
// Bounded in time and connections; loopback only.
import net from 'node:net';
import fs from 'node:fs';

const args = Object.fromEntries(process.argv.slice(2).map((a) => a.replace(/^--/, '').split('=')));
const ports = args.ports.split(',').map(Number);
const pids = args.pids.split(',').map(Number);
const seconds = Number(args.seconds || 10);
const CONNECTIONS = 32;  // per kind, spread over the servers
const event = '{"unit": "house-banner-1", "creative": "c", "kind": "impression"}';

function run(port, client, makeRequest, latencies, until) {
  return new Promise((resolve) => {
    const socket = net.connect({ host: '127.0.0.1', port });
    let buffer = '';
    let started = 0;
    const next = () => {
      if (Date.now() >= until) { socket.end(); resolve(); return; }
      started = process.hrtime.bigint();
      socket.write(makeRequest(port, client));
    };
    socket.on('connect', next);
    socket.on('error', () => resolve());
    socket.on('data', (chunk) => {
      buffer += chunk.toString('latin1');
      for (;;) {
        const end = buffer.indexOf('\r\n\r\n');
        if (end < 0) return;
        const head = buffer.slice(0, end);
        const length = Number((head.match(/content-length: *(\d+)/i) || [0, 0])[1]);
        if (buffer.length < end + 4 + length) return;
        buffer = buffer.slice(end + 4 + length);
        const status = head.slice(9, 12);
        latencies.push({ ms: Number(process.hrtime.bigint() - started) / 1e6, ok: status[0] === '2', status });
        next();
      }
    });
  });
}

// Each write connection is a client of its own (behind the trusted proxy that loopback is), so the
// per-client write limits measure nothing here.
const write = (port, client) => `POST /api/ads/event HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\n` +
  `X-Forwarded-For: 10.9.${client >> 8}.${client & 255}\r\nContent-Type: application/json\r\n` +
  `Content-Length: ${event.length}\r\n\r\n${event}`;
const read = (port) => `GET /api/leaderboard?board=classic&period=all HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\n\r\n`;

const rss = (pid) => {
  const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
  return Math.round(Number(status.match(/VmRSS:\s+(\d+)/)[1]) / 1024);
};

const writes = [], reads = [];
const until = Date.now() + seconds * 1000;
const jobs = [];
for (let i = 0; i < CONNECTIONS; ++i) {
  jobs.push(run(ports[i % ports.length], i + 1, write, writes, until));
  jobs.push(run(ports[i % ports.length], i + 1, read, reads, until));
}
await Promise.all(jobs);

const summary = (name, list) => {
  const ms = list.map((l) => l.ms).sort((a, b) => a - b);
  const at = (q) => (ms.length ? ms[Math.min(ms.length - 1, Math.floor(q * ms.length))].toFixed(2) : '-');
  const failed = {};
  for (const l of list) if (!l.ok) failed[l.status] = (failed[l.status] || 0) + 1;
  const refused = Object.entries(failed).map(([s, n]) => `${n} answered ${s}`).join(', ') || 'all 2xx';
  console.log(`  ${name}: ${Math.round(list.length / seconds)}/s, p50 ${at(0.5)} ms, p99 ${at(0.99)} ms, ${refused}`);
};
summary('writes (ad events)', writes);
summary('reads (leader board, 100 rows)', reads);
console.log(`  memory: ${pids.map((p) => `${rss(p)} MiB`).join(', ')} resident`);
