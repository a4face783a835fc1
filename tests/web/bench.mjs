// Runs the crowd benchmark built for the browser (build/web-bench/, make bench-web) in Debian's
// chromium, headless, and prints Google Benchmark's report: `node bench.mjs DIR [FILTER]`.
import { launch } from './browser.mjs';
import { startServer } from './serve.mjs';

const [dir = 'build/web-bench', filter = 'BM_CrowdFixedStep'] = process.argv.slice(2);
const server = await startServer(dir, 0);
const browser = await launch();
try {
  const page = await browser.newPage();
  page.on('console', (m) => console.log(m.text()));
  page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
  const query = new URLSearchParams({ benchmark_filter: filter });
  await page.goto(`http://127.0.0.1:${server.address().port}/?${query}`);
  await page.waitForFunction(() => window.benchDone, null, { timeout: 600_000, polling: 500 });
  const done = await page.evaluate(() => window.benchDone);
  if (done.code !== 0) throw new Error(`the benchmark ended with ${JSON.stringify(done)}`);
} finally {
  await browser.close();
  server.close();
}
